// Loading a delivery: gathering files and ZIP entries, load order, progress shares, header values,
// summary lines and failures.
#include "catalog/DatanormModel.h"
#include "catalog/DnReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

#include <sys/stat.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Deleter for the archive handle: zip_discard releases the archive without writing anything, so an
// archive that fails before zip_close leaves no written file behind.
struct ZipCloser
{
    void operator()(zip_t *z) const { zip_discard(z); }
};

// Creates any missing parent folders first, so an entry name such as "daten/x" works. Aborts the
// whole test program with qFatal on a failed open or a short write, so a caller never gets the
// path of an incomplete file.
QString WriteFile(const QTemporaryDir &dir, const QString &name, const QByteArray &data)
{
    const QString path = dir.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// A ZIP archive with the given entries; stored (not deflated) when asked, so a test can find and
// change an entry's bytes in the archive.
QString WriteZip(const QTemporaryDir &dir, const QString &name,
                 const QList<QPair<QString, QByteArray>> &entries, bool stored = false)
{
    const QString path = dir.filePath(name);
    int err = 0;
    std::unique_ptr<zip_t, ZipCloser> z(
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err));
    if (!z)
        qFatal("zip_open failed");
    for (const auto &[entry, data] : entries) {
        // libzip keeps a pointer to the data until the archive is closed.
        auto *copy = static_cast<char *>(malloc(size_t(std::max<qsizetype>(data.size(), 1))));
        // The malloc above asks for at least one byte, so an empty entry never requests a
        // zero-size block. memcpy then copies exactly data.size() bytes, which is zero for an
        // empty entry.
        memcpy(copy, data.constData(), size_t(data.size()));
        // The last argument 1 hands the copy to libzip, which frees it itself. No free appears
        // here for that reason.
        zip_source_t *src = zip_source_buffer(z.get(), copy, zip_uint64_t(data.size()), 1);
        const zip_int64_t idx =
            zip_file_add(z.get(), entry.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
        if (idx < 0)
            qFatal("zip_file_add failed");
        // ZIP_CM_STORE keeps the entry's bytes as they are inside the archive. The "wrong crc"
        // case depends on this to find and change a word in the raw file.
        if (stored)
            zip_set_file_compression(z.get(), zip_uint64_t(idx), ZIP_CM_STORE, 0);
    }
    // zip_close writes the archive and, on success, frees the handle. The release that follows
    // keeps ZipCloser from discarding a handle that is already gone.
    if (zip_close(z.get()) != 0)
        qFatal("zip_close failed");
    (void)z.release();
    return path;
}

// Returns the whole file; the failure cases use it to cut or patch an archive's raw bytes.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Header record, articles 100 (1250) and 200 (399), then an end record. Tests use this as the
// article file.
const QByteArray kArticles = "V;050;A;20240131;EUR;Artikel;;;Weissenbach GmbH\n"
                             "A;N;100;Kupferrohr;;MTR;1;1;1250\n"
                             "A;N;200;Muffe;;STK;1;1;399\n"
                             "E;4\n";
// Price records for article 100, which exists in kArticles, and for 999, which does not;
// summaryLines counts the unmatched one.
const QByteArray kPrices = "V;050;P;20240301;EUR;Preise;;;Preis-Lieferant\n"
                           "P;100;1;1;1500\n"
                           "P;999;1;1;100\n"
                           "E;4\n";

// Source names in the order the catalog keeps its sources, which is the order they were read.
QStringList SourceNames(const TDnCatalog &c)
{
    QStringList out;
    for (const TDnSourceInfo &s : c.Sources)
        out << s.Name;
    return out;
}

} // namespace

class TstLoadFiles : public QObject
{
    Q_OBJECT
private slots:
    void sourceOrder_data();
    void sourceOrder();
    void isDatanormFile_data();
    void isDatanormFile();
    void loadOrder();
    void zipEntries();
    void zipSortsByDisplayName();
    void zipWithoutDatanormEntries();
    void sameFileTwice();
    void progressShares();
    void deletedArticles();
    void headerValuesFromFirstSourceWithValue();
    void summaryLines();
    void closingLines();
    void emptyList();
    void notDatanorm_data();
    void notDatanorm();
    void failures_data();
    void failures();
    void failureLeavesCatalogEmpty();
};

// The rows show how the file name alone picks a class. It is 2 for a base name DATPREIS with any
// or no extension, 1 for the extensions WRG and RAB, and 0 for everything else. Letter case is
// ignored, and folder names never count.
void TstLoadFiles::sourceOrder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("order");
    QTest::newRow("article") << u"DATANORM.001"_s << 0;
    QTest::newRow("price") << u"DATPREIS.001"_s << 2;
    QTest::newRow("price small letters") << u"datpreis.001"_s << 2;
    QTest::newRow("price any extension") << u"DATPREIS"_s << 2;
    QTest::newRow("group") << u"DATANORM.WRG"_s << 1;
    QTest::newRow("discount small") << u"x.rab"_s << 1;
    QTest::newRow("other text file") << u"PREISE.TXT"_s << 0;
    QTest::newRow("folder plays no role") << u"/tmp/DATPREIS/DATANORM.001"_s << 0;
    QTest::newRow("folder with extension") << u"/tmp/x.WRG/DATANORM.001"_s << 0;
}

void TstLoadFiles::sourceOrder()
{
    QFETCH(QString, name);
    QFETCH(int, order);
    QCOMPARE(SourceOrder(name), order);
}

// As the rows show, a Datanorm name needs an extension of exactly three ASCII digits, or WRG or
// RAB in any case. Two or four digits, a letter among the digits, non-ASCII digits, or a dot that
// sits only in a folder name do not count.
void TstLoadFiles::isDatanormFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("result");
    QTest::newRow(".001") << u"DATANORM.001"_s << true;
    QTest::newRow(".999") << u"a/b/X.999"_s << true;
    QTest::newRow(".wrg") << u"datanorm.wrg"_s << true;
    QTest::newRow(".RAB") << u"DATANORM.RAB"_s << true;
    QTest::newRow(".01") << u"DATANORM.01"_s << false;
    QTest::newRow(".0001") << u"DATANORM.0001"_s << false;
    QTest::newRow(".0a1") << u"DATANORM.0a1"_s << false;
    QTest::newRow("no extension") << u"DATANORM"_s << false;
    QTest::newRow(".txt") << u"liesmich.txt"_s << false;
    QTest::newRow("folder only has a point") << u"dir.001/DATANORM"_s << false;
    QTest::newRow("arabic digits") << u"X.\u0661\u0662\u0663"_s << false;
}

void TstLoadFiles::isDatanormFile()
{
    QFETCH(QString, name);
    QFETCH(bool, result);
    QCOMPARE(IsDatanormFile(name), result);
}

// The paths are given shuffled. The expected result is the article files (.001, .002) first, then
// RAB and WRG, then DATPREIS, sorted by name within each class.
void TstLoadFiles::loadOrder()
{
    QTemporaryDir dir;
    const QByteArray small = "V;050;A;20240131;EUR\n";
    const QStringList paths = {
        WriteFile(dir, u"DATPREIS.001"_s, small), WriteFile(dir, u"DATANORM.WRG"_s, small),
        WriteFile(dir, u"DATANORM.002"_s, small), WriteFile(dir, u"DATANORM.RAB"_s, small),
        WriteFile(dir, u"DATANORM.001"_s, small)};
    TDnCatalog c;
    c.LoadFiles(paths);
    QCOMPARE(SourceNames(c), (QStringList{u"DATANORM.001"_s, u"DATANORM.002"_s, u"DATANORM.RAB"_s,
                                          u"DATANORM.WRG"_s, u"DATPREIS.001"_s}));

    // Within a class, names are compared with letters folded to upper case: "_" after "A".
    TDnCatalog folded;
    folded.LoadFiles(
        {WriteFile(dir, u"DATANORM_X.001"_s, small), WriteFile(dir, u"datanorma.001"_s, small)});
    // Folded, the names become "DATANORMA.001" and "DATANORM_X.001". 'A' is 0x41 and '_' is 0x5F,
    // so the lower-case file sorts first. A case-sensitive compare would put 'D' before 'd' and
    // give the opposite order.
    QCOMPARE(SourceNames(folded), (QStringList{u"datanorma.001"_s, u"DATANORM_X.001"_s}));
}

// liesmich.txt is skipped because it is not a Datanorm name. Each source is named after the
// archive plus " › " plus the entry's path inside it.
void TstLoadFiles::zipEntries()
{
    QTemporaryDir dir;
    const QString zip =
        WriteZip(dir, u"lieferung.zip"_s,
                 {{u"DATANORM.001"_s, kArticles},
                  {u"liesmich.txt"_s, "Bitte lesen"},
                  {u"daten/DATANORM.002"_s, "V;050;A;20240131;EUR\nA;N;300;Schelle\nE;2\n"},
                  {u"daten/DATPREIS.001"_s, kPrices}});
    TDnCatalog c;
    c.LoadFiles({zip});
    QCOMPARE(SourceNames(c), (QStringList{u"lieferung.zip › DATANORM.001"_s,
                                          u"lieferung.zip › daten/DATANORM.002"_s,
                                          u"lieferung.zip › daten/DATPREIS.001"_s}));
    // Three articles: 100 and 200 from the first entry, and 300 from the second.
    QCOMPARE(c.Articles.size(), size_t(3));
    // Article 100 was read as 1250 from the article entry. The price entry, read last, replaces
    // that with 1500, which appears here as 15.0.
    QCOMPARE(c.Articles[0]->Listenpreis, 15.0);
    // An upper-case archive name is an archive too.
    QVERIFY(QFile::rename(zip, dir.filePath(u"LIEFERUNG.ZIP"_s)));
    TDnCatalog upper;
    upper.LoadFiles({dir.filePath(u"LIEFERUNG.ZIP"_s)});
    QCOMPARE(upper.Sources.size(), 3);
}

// Loose files and archive entries are sorted together by their shown names. "a.zip › DATANORM.009"
// folds to "A.ZIP…", which comes before "DATANORM.001".
void TstLoadFiles::zipSortsByDisplayName()
{
    QTemporaryDir dir;
    const QString loose = WriteFile(dir, u"DATANORM.001"_s, "V;050;A;20240131;EUR\n");
    const QString zip = WriteZip(dir, u"a.zip"_s, {{u"DATANORM.009"_s, "V;050;A;20240131;EUR\n"}});
    TDnCatalog c;
    c.LoadFiles({loose, zip});
    QCOMPARE(SourceNames(c), (QStringList{u"a.zip › DATANORM.009"_s, u"DATANORM.001"_s}));
}

// An archive with no Datanorm entries is no error. It adds no source, no log line and no format.
void TstLoadFiles::zipWithoutDatanormEntries()
{
    QTemporaryDir dir;
    const QString zip =
        WriteZip(dir, u"bilder.zip"_s, {{u"bild.jpg"_s, "JPEG"}, {u"liesmich.txt"_s, "x"}});
    TDnCatalog c;
    c.LoadFiles({zip});
    QVERIFY(c.Sources.isEmpty());
    QVERIFY(c.Log.isEmpty());
    QCOMPARE(c.Format, dfUnknown);
}

// The same path given twice is read twice, as two sources. The second reading adds no articles, so
// the count stays at the two numbers 100 and 200.
void TstLoadFiles::sameFileTwice()
{
    QTemporaryDir dir;
    const QString path = WriteFile(dir, u"DATANORM.001"_s, kArticles);
    TDnCatalog c;
    c.LoadFiles({path, path});
    QCOMPARE(c.Sources.size(), 2);
    QCOMPARE(c.Articles.size(), size_t(2));
}

void TstLoadFiles::progressShares()
{
    QTemporaryDir dir;
    // 300 bytes of articles and 100 bytes of prices: shares 0..75 and 75..100.
    QByteArray articles = "V;050;A;20240131;EUR\n";
    // Pads with article lines, then truncates to exactly 300 bytes; the last line may be cut. File
    // sizes, not record counts, set the shares.
    while (articles.size() < 300)
        articles += "A;N;1;x\n";
    articles.truncate(300);
    QByteArray prices = "V;050;P;20240131;EUR\n";
    while (prices.size() < 100)
        prices += "P;1;1;;1\n";
    prices.truncate(100);
    QCOMPARE(articles.size() + prices.size(), 400);
    const QStringList paths = {WriteFile(dir, u"DATPREIS.001"_s, prices),
                               WriteFile(dir, u"DATANORM.001"_s, articles)};
    QList<QPair<int, QString>> seen;
    TDnCatalog c;
    // The callback gets a percentage and a message. Every report is kept so the two files' ranges
    // can be checked.
    c.LoadFiles(paths, [&](int p, const QString &m) { seen.append({p, m}); });
    QList<int> article, price;
    for (const auto &[p, m] : seen)
        (m == u"Lese DATANORM.001 …"_s ? article : price).append(p);
    QVERIFY(!article.isEmpty() && !price.isEmpty());
    QCOMPARE(article.last(), 75);
    // The price file's share starts where the article file's share ended, at 300 of 400 bytes,
    // which is 75.
    QVERIFY(price.first() >= 75);
    QCOMPARE(price.last(), 100);
    // The price file is listed first, yet the article file is read first. The files are put in
    // load order before any reading.
    QCOMPARE(seen.first().second, u"Lese DATANORM.001 …"_s);
}

// "A;L;2" removes article 2. "A;L;3" removes 3, which a later "A;N" line brings back with a new
// text. That gives two deletions and two articles left.
void TstLoadFiles::deletedArticles()
{
    QTemporaryDir dir;
    const QString path = WriteFile(dir, u"DATANORM.001"_s,
                                   "V;050;A;20240131;EUR\n"
                                   "A;N;1;Eins\nA;N;2;Zwei\nA;N;3;Drei\n"
                                   "A;L;2\n"
                                   "A;L;3\nA;N;3;Drei neu\nE;8\n");
    TDnCatalog c;
    c.LoadFiles({path});
    QCOMPARE(c.CntDeleted, 2);
    QCOMPARE(c.Articles.size(), size_t(2));
    QCOMPARE(c.Articles[0]->ArtNr, u"1"_s);
    QCOMPARE(c.Articles[1]->Kurztext1, u"Drei neu"_s);
    // An article added again after its deletion is not marked deleted.
    QVERIFY(!c.Articles[1]->Deleted);
}

void TstLoadFiles::headerValuesFromFirstSourceWithValue()
{
    QTemporaryDir dir;
    // The article file has no header (read as DATANORM 4); the price file brings the values.
    const QStringList paths = {WriteFile(dir, u"DATANORM.001"_s, "A;N;100;;Rohr;;0;0;STK;1250\n"),
                               WriteFile(dir, u"DATPREIS.001"_s, kPrices)};
    TDnCatalog c;
    c.LoadFiles(paths);
    // The format comes from the first source read, which is DN4 because it has no header.
    // Lieferant, Datum and Info come from the price file, the first source that has them;
    // "20240301" is shown as "01.03.2024".
    QCOMPARE(c.Format, dfDN4);
    QCOMPARE(c.Lieferant, u"Preis-Lieferant"_s);
    QCOMPARE(c.Datum, u"01.03.2024"_s);
    QCOMPARE(c.Info, u"Preise"_s);
}

void TstLoadFiles::summaryLines()
{
    QTemporaryDir dir;
    const QStringList paths = {
        WriteFile(dir, u"DATPREIS.001"_s, kPrices),
        WriteFile(dir, u"DATANORM.001"_s, "A;N;100;;Kupferrohr\x81;;0;0;STK;1250\n")};
    TDnCatalog c;
    c.LoadFiles(paths);
    // Both files' summary lines come before the warning about the missing header. The closing line
    // counts the price for 999, which matches no article.
    QVERIFY(c.Log.size() >= 3);
    QCOMPARE(c.Log[0], u"DATPREIS.001: DATANORM 5, DOS (CP850), 3 Sätze, Stand 01.03.2024"_s);
    QCOMPARE(c.Log[1], u"DATANORM.001: DATANORM 4, DOS (CP850), 1 Sätze"_s);
    QCOMPARE(c.Log[2], u"DATANORM.001: kein Vorlaufsatz (V) – wird als DATANORM 4 gelesen."_s);
    QCOMPARE(c.Log.last(), u"1 Preissätze ohne passenden Artikel"_s);
}

void TstLoadFiles::closingLines()
{
    QTemporaryDir dir;
    QByteArray data = "V;050;A;20240131;EUR\n";
    // Each article record is torn by a line break before "zwei". That gives 22 torn records, above
    // the 20 that get a line of their own.
    for (int i = 0; i < 22; ++i)
        data += "A;N;" + QByteArray::number(i) + ";Teil\nzwei\n";
    // Q appears before C in the file, but the closing lines list C first. K is not among the
    // record types reported as unread. "B;A;1;neu1" renames 1, while "B;A;2;3" is refused because
    // 3 already exists.
    data += "Q;1\nQ;2\nC;1\nK;x\nB;A;1;neu1\nB;A;2;3\n";
    TDnCatalog c;
    c.LoadFiles({WriteFile(dir, u"DATANORM.001"_s, data)});
    const QStringList tail = c.Log.mid(c.Log.size() - 4);
    QCOMPARE(tail, (QStringList{u"Satzart \"C\" nicht ausgewertet (1 Sätze)"_s,
                                u"Satzart \"Q\" nicht ausgewertet (2 Sätze)"_s,
                                u"… insgesamt 22 zerrissene Sätze repariert"_s,
                                u"1 Artikelnummern geändert"_s}));
    QVERIFY(c.Log.contains(u"Artikelnummer 2 → 3 nicht geändert: 3 existiert bereits"_s));
}

// An empty list is no error and leaves the catalog as it was constructed.
void TstLoadFiles::emptyList()
{
    TDnCatalog c;
    c.LoadFiles({});
    QVERIFY(c.Sources.isEmpty());
    QVERIFY(c.Log.isEmpty());
    QCOMPARE(c.Format, dfUnknown);
}

// "repairs" is an upper bound for CntRepaired: at most one repair per line break that can join two
// lines.
void TstLoadFiles::notDatanorm_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("repairs");
    QByteArray prose;
    for (int i = 0; i < 30; ++i)
        prose += "Sehr geehrte Kundin, sehr geehrter Kunde, anbei unsere neue Preisliste.\r\n";
    QByteArray binary(5000, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char((i * 131 + 7) % 251);
    // Replacing every semicolon with a zero byte leaves no line that can split into fields.
    binary.replace(';', '\0');
    QTest::newRow("letter") << prose << 29;
    QTest::newRow("binary") << binary << int(binary.count('\n') + binary.count('\r'));
    QTest::newRow("one byte") << QByteArray("V") << 0;
}

// A file given by path is read even though its name is not a Datanorm name. It becomes one source
// with no records.
void TstLoadFiles::notDatanorm()
{
    QFETCH(QByteArray, data);
    QFETCH(int, repairs);
    QTemporaryDir dir;
    TDnCatalog c;
    c.LoadFiles({WriteFile(dir, u"BRIEF.TXT"_s, data)});
    QVERIFY(c.Articles.empty());
    QCOMPARE(c.Sources.size(), 1);
    QCOMPARE(c.Sources[0].Records, 0);
    // The skipped line is reported once for the file, however many lines are skipped.
    QCOMPARE(c.Log.filter(u"BRIEF.TXT: Zeile ohne Satzart übersprungen: "_s).size(), 1);
    QVERIFY2(c.CntRepaired <= repairs,
             qPrintable(QString::number(c.CntRepaired) + u' ' + QString::number(repairs)));
    // Each repair gets its own log line up to 20. Above that, a single total line closes the log.
    QCOMPARE(c.Log.filter(u"Zeilenumbruch im Satz repariert"_s).size(), qMin(c.CntRepaired, 20));
    if (c.CntRepaired > 20)
        QCOMPARE(c.Log.last(), u"… insgesamt %1 zerrissene Sätze repariert"_s.arg(c.CntRepaired));
}

void TstLoadFiles::failures_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("message"); // start of the message; %1 is the temporary folder
    QTest::newRow("missing file") << u"missing"_s << u"Datei nicht gefunden: %1/FEHLT.001"_s;
    QTest::newRow("folder") << u"folder"_s << u"%1/ORDNER ist ein Ordner"_s;
    // Reading would block for ever (a pipe) or never end (a device).
    QTest::newRow("named pipe") << u"fifo"_s << u"%1/ROHR.001 ist keine reguläre Datei"_s;
    QTest::newRow("named pipe as zip")
        << u"fifo zip"_s << u"%1/lieferung.zip ist keine reguläre Datei"_s;
    QTest::newRow("link to a named pipe")
        << u"fifo link"_s << u"%1/LINK.001 ist keine reguläre Datei"_s;
    QTest::newRow("/dev/zero") << u"/dev/zero"_s << u"/dev/zero ist keine reguläre Datei"_s;
    QTest::newRow("/dev/null") << u"/dev/null"_s << u"/dev/null ist keine reguläre Datei"_s;
    QTest::newRow("missing zip") << u"missing zip"_s << u"Datei nicht gefunden: %1/fehlt.zip"_s;
    QTest::newRow("not a zip") << u"not a zip"_s
                               << u"ZIP-Archiv %1/DATANORM.zip ist beschädigt: "_s;
    QTest::newRow("truncated zip")
        << u"truncated zip"_s << u"ZIP-Archiv %1/kaputt.zip ist beschädigt: "_s;
    QTest::newRow("wrong crc")
        << u"wrong crc"_s
        << u"ZIP-Archiv %1/crc.zip ist beschädigt: Prüfsumme (CRC) stimmt nicht"_s;
}

// Each case builds its failing input inside the temporary folder. LoadFiles must then throw
// EDnError whose message starts with the expected text, with the folder in native separators.
void TstLoadFiles::failures()
{
    QFETCH(QString, what);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QString path;
    if (what == u"missing"_s) {
        path = dir.filePath(u"FEHLT.001"_s);
    } else if (what == u"folder"_s) {
        path = dir.filePath(u"ORDNER"_s);
        QDir().mkpath(path);
    } else if (what.startsWith(u"fifo"_s)) {
        const QString fifo =
            dir.filePath(what == u"fifo zip"_s ? u"lieferung.zip"_s : u"ROHR.001"_s);
        // Creates a named pipe readable and writable by the owner. Reading it would wait for a
        // writer, so the reader has to refuse it before opening.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        path = fifo;
        if (what == u"fifo link"_s) {
            path = dir.filePath(u"LINK.001"_s);
            QVERIFY(QFile::link(fifo, path));
        }
    } else if (what.startsWith(u"/dev/"_s)) {
        path = what;
    } else if (what == u"missing zip"_s) {
        path = dir.filePath(u"fehlt.zip"_s);
    } else if (what == u"not a zip"_s) {
        path = WriteFile(dir, u"DATANORM.zip"_s, kArticles);
    } else if (what == u"truncated zip"_s) {
        // 2000 article lines with varied numbers. Cutting the written archive in half removes its
        // end, where ZIP keeps the central directory.
        QByteArray big;
        for (int i = 0; i < 2000; ++i)
            big += "A;N;" + QByteArray::number(i * 7919 % 100003) + ";Artikel\n";
        path = WriteZip(dir, u"kaputt.zip"_s, {{u"DATANORM.001"_s, big}});
        const QByteArray bytes = ReadAll(path);
        WriteFile(dir, u"kaputt.zip"_s, bytes.left(bytes.size() / 2));
    } else if (what == u"wrong crc"_s) {
        path = WriteZip(dir, u"crc.zip"_s, {{u"DATANORM.001"_s, kArticles}}, true);
        QByteArray bytes = ReadAll(path);
        // The entry is stored, not deflated, so the text lies in the archive as written.
        // Lower-casing one letter keeps the size but breaks the entry's CRC.
        const qsizetype at = bytes.indexOf("Kupferrohr");
        QVERIFY(at > 0);
        bytes[at] = 'k';
        WriteFile(dir, u"crc.zip"_s, bytes);
    }
    TDnCatalog c;
    try {
        c.LoadFiles({path});
        // Reached only when LoadFiles returned without throwing.
        QFAIL("no error");
    } catch (const EDnError &e) {
        const QString expected =
            message.contains(u"%1"_s) ? message.arg(QDir::toNativeSeparators(dir.path())) : message;
        QVERIFY2(e.Message().startsWith(expected), qPrintable(e.Message()));
        QVERIFY(e.Message().size() >= expected.size());
    }
    // After any failure the catalog holds no source and no article.
    QVERIFY(c.Sources.isEmpty());
    QVERIFY(c.Articles.empty());
}

void TstLoadFiles::failureLeavesCatalogEmpty()
{
    QTemporaryDir dir;
    const QString good = WriteFile(dir, u"DATANORM.001"_s, kArticles);
    TDnCatalog c;
    // The first file loads, then the second is missing. The throw discards what the first file
    // brought, including its log lines.
    QVERIFY_THROWS_EXCEPTION(EDnError, c.LoadFiles({good, dir.filePath(u"DATPREIS.001"_s)}));
    QVERIFY(c.Articles.empty());
    QVERIFY(c.Sources.isEmpty());
    QVERIFY(c.Log.isEmpty());
}

QTEST_APPLESS_MAIN(TstLoadFiles)
#include "tst_loadfiles.moc"
