// CSV export: exact bytes for delimiters, separators, encodings, quoting and long texts; the
// file is replaced in one step.
#include "ExportFixture.h"
#include "FileSizeLimit.h"
#include "export/DnCsv.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Two articles with the awkward cases:
//  "4711": an inch sign, a leading blank, a price with decimals, PE 100, three long-text lines
//  "0815": a tab inside a short text, a Greek letter and an umlaut, no long text
void BuildCsvCatalog(TDnCatalog &cat)
{
    // Article "4711" feeds the per-unit row: list price 12.5 over PE 100 is 0,125 and net price 10
    // over PE 100 is 0,10. The PE column then shows 1 instead of 100.
    TDnArticle &a = AddArticle(cat, u"4711"_s);
    a.Kurztext1 = u"Rohr 1/2\""_s;
    // The leading blank forces quotes around this text in every output that carries Kurztext2, for
    // example "\" führend\"".
    a.Kurztext2 = u" führend"_s;
    a.PE = 100;
    a.Listenpreis = 12.5;
    a.HasListe = true;
    a.Nettopreis = 10;
    a.HasNetto = true;
    a.LastPK = 2;
    a.Textkz = u"3"_s; // combined text = long text
    SetLangtext(cat, a, u"L1"_s, {u"Zeile 1"_s, u"Zeile 2"_s, u"Zeile 3"_s});

    // "0815" sets no PE and no net price. Its rows show Preiseinheit 1, an empty Nettopreis cell,
    // and in per-unit mode an empty purchase-price cell ("3,00;;1;").
    TDnArticle &b = AddArticle(cat, u"0815"_s);
    // The tab is quoted only when the tab itself is the delimiter; with ';' or ',' it is written
    // bare.
    b.Kurztext1 = u"Tab\there"_s;
    b.Kurztext2 = u"Ωmega ü"_s;
    b.Listenpreis = 3;
    b.HasListe = true;
}

// The UTF-8 byte order mark. The ceUtf8Bom rows expect it at the very start of the file, even when
// neither a header nor any row follows.
QByteArray Bom()
{
    return QByteArray("\xEF\xBB\xBF");
}

} // namespace

class TestCsv : public QObject
{
    Q_OBJECT

private slots:
    void csvQuote_data();
    void csvQuote();
    void bytes_data();
    void bytes();
    void allColumns();
    void replacesExistingFile();
    void failureNamesTheProblem();
    void fullDiskKeepsOldFile();
    void exportDispatchesByFormat();
    void manyArticlesInOrder();
};

// Together the rows define the quoting rule. A field is wrapped in double quotes when it contains
// the active delimiter, a double quote, CR or LF, or when it starts or ends with a space. Inner
// quotes are doubled.
void TestCsv::csvQuote_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QChar>("delimiter");
    QTest::addColumn<QString>("expected");
    const QChar semi = u';', comma = u',', tab = u'\t';
    QTest::newRow("plain") << u"Rohr"_s << semi << u"Rohr"_s;
    // An empty field stays empty; it is not turned into a pair of quotes.
    QTest::newRow("empty") << QString() << semi << QString();
    QTest::newRow("delimiter") << u"a;b"_s << semi << u"\"a;b\""_s;
    // Only the delimiter in use is special: with ',' a semicolon needs no quotes, but a decimal
    // comma does (next row).
    QTest::newRow("other delimiter not special") << u"a;b"_s << comma << u"a;b"_s;
    QTest::newRow("decimal comma with comma") << u"12,50"_s << comma << u"\"12,50\""_s;
    // The inch sign is doubled and the whole field is quoted: 1/2" Rohr becomes "1/2"" Rohr".
    QTest::newRow("inch sign doubled") << u"1/2\" Rohr"_s << semi << u"\"1/2\"\" Rohr\""_s;
    QTest::newRow("only a quote") << u"\""_s << semi << u"\"\"\"\""_s;
    QTest::newRow("line feed") << u"a\nb"_s << semi << u"\"a\nb\""_s;
    QTest::newRow("carriage return") << u"a\rb"_s << semi << u"\"a\rb\""_s;
    QTest::newRow("leading blank") << u" a"_s << semi << u"\" a\""_s;
    QTest::newRow("trailing blank") << u"a "_s << semi << u"\"a \""_s;
    QTest::newRow("single blank") << u" "_s << semi << u"\" \""_s;
    QTest::newRow("inner blank") << u"a b"_s << semi << u"a b"_s;
    QTest::newRow("tab with semicolon") << u"a\tb"_s << semi << u"a\tb"_s;
    QTest::newRow("tab as delimiter") << u"a\tb"_s << tab << u"\"a\tb\""_s;
    // Only the space counts as a blank at the edges. A leading tab with ';' as delimiter leaves
    // the field bare.
    QTest::newRow("leading tab is no blank") << u"\ta"_s << semi << u"\ta"_s;
}

void TestCsv::csvQuote()
{
    QFETCH(QString, field);
    QFETCH(QChar, delimiter);
    QFETCH(QString, expected);
    QCOMPARE(CsvQuote(field, delimiter), expected);
}

// Each row lists the full expected file bytes for one set of options. Every line ends in CRLF.
// Prices are written with two decimals, except per-unit prices that need a third.
void TestCsv::bytes_data()
{
    QTest::addColumn<QString>("cols"); // stored keys, comma-separated
    QTest::addColumn<QChar>("delimiter");
    QTest::addColumn<bool>("decimalComma");
    QTest::addColumn<bool>("header");
    QTest::addColumn<int>("langMode");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<bool>("perUnit");
    QTest::addColumn<bool>("articles");
    QTest::addColumn<QByteArray>("expected");

    const QString basic = u"ArtNr,Kurztext1,Listenpreis,PE"_s;
    const QByteArray basicHeader = "Artikelnummer;Kurztext 1;Listenpreis;Preiseinheit\r\n";
    // With decimal comma, 12.5 is written 12,50 and 3 is written 3,00. The PE of 100 stays an
    // integer.
    QTest::newRow("semicolon, decimal comma, BOM")
        << basic << QChar(u';') << true << true << int(lmJoin) << int(ceUtf8Bom) << false << true
        << Bom() + basicHeader + "4711;\"Rohr 1/2\"\"\";12,50;100\r\n0815;Tab\there;3,00;1\r\n";
    // A comma delimiter collides with the decimal comma, so each price is quoted: "12,50" and
    // "3,00".
    QTest::newRow("comma delimiter quotes decimal comma")
        << basic << QChar(u',') << true << true << int(lmJoin) << int(ceUtf8) << false << true
        << QByteArray("Artikelnummer,Kurztext 1,Listenpreis,Preiseinheit\r\n"
                      "4711,\"Rohr 1/2\"\"\",\"12,50\",100\r\n0815,Tab\there,\"3,00\",1\r\n");
    QTest::newRow("comma delimiter, decimal point")
        << basic << QChar(u',') << false << true << int(lmJoin) << int(ceUtf8) << false << true
        << QByteArray("Artikelnummer,Kurztext 1,Listenpreis,Preiseinheit\r\n"
                      "4711,\"Rohr 1/2\"\"\",12.50,100\r\n0815,Tab\there,3.00,1\r\n");
    // Header off. The tab-delimited file quotes "Tab\there" because that field contains the
    // delimiter.
    QTest::newRow("tab delimiter quotes the tab")
        << basic << QChar(u'\t') << false << false << int(lmJoin) << int(ceUtf8) << false << true
        << QByteArray("4711\t\"Rohr 1/2\"\"\"\t12.50\t100\r\n0815\t\"Tab\there\"\t3.00\t1\r\n");
    // Without a BOM the umlaut takes two bytes and the Greek capital omega two bytes in UTF-8. The
    // leading blank still quotes " führend".
    QTest::newRow("UTF-8 without BOM keeps umlauts and Greek")
        << u"Kurztext2"_s << QChar(u';') << true << false << int(lmJoin) << int(ceUtf8) << false
        << true << QByteArray("\" f\xC3\xBChrend\"\r\n\xCE\xA9mega \xC3\xBC\r\n");
    // Windows-1252 writes the umlaut as one byte and has no Greek letters, so the omega becomes
    // '?'.
    QTest::newRow("Windows-1252: one byte per umlaut, ? for Greek")
        << u"Kurztext2"_s << QChar(u';') << true << true << int(lmJoin) << int(ceWin1252) << false
        << true << QByteArray("Kurztext 2\r\n\" f\xFChrend\"\r\n?mega \xFC\r\n");
    // No articles, header on. Only the caption line is written, and its umlaut is encoded as a
    // single Windows-1252 byte.
    QTest::newRow("Windows-1252 caption with umlaut")
        << u"AltKurz"_s << QChar(u';') << true << true << int(lmJoin) << int(ceWin1252) << false
        << false << QByteArray("K\xFCrzel Alternativ-Nr.\r\n");
    // Per unit appends "je ME" to every price caption. It divides by PE: 12.5 / 100 = 0,125 and 10
    // / 100 = 0,10. PE is then reported as 1.
    QTest::newRow("per unit: price headers and values")
        << u"Listenpreis,Nettopreis,PE,EK"_s << QChar(u';') << true << true << int(lmJoin)
        << int(ceUtf8) << true << true
        << QByteArray("Listenpreis je ME;Nettopreis je ME;Preiseinheit;"
                      "Einkaufspreis (berechnet) je ME\r\n"
                      "0,125;0,10;1;0,10\r\n3,00;;1;\r\n");
    // With lmLineBreaks the Langtext lines are joined by CRLF, while the Gesamttext lines are
    // joined by LF; both fields are quoted. "0815" has no long text, so its Gesamttext is the
    // short texts joined by a space, and the embedded tab stays unquoted.
    QTest::newRow("long texts with line breaks")
        << u"ArtNr,Langtext,Gesamttext"_s << QChar(u';') << true << true << int(lmLineBreaks)
        << int(ceUtf8) << false << true
        << QByteArray("Artikelnummer;Langtext;Gesamttext (nach Textkennzeichen)\r\n"
                      "4711;\"Zeile 1\r\nZeile 2\r\nZeile 3\";\"Zeile 1\nZeile 2\nZeile 3\"\r\n"
                      "0815;;Tab\there \xCE\xA9mega \xC3\xBC\r\n");
    // lmJoin puts all long-text lines on one line separated by single spaces, so no quoting is
    // needed.
    QTest::newRow("long texts in one line")
        << u"ArtNr,Langtext,Gesamttext"_s << QChar(u';') << true << false << int(lmJoin)
        << int(ceUtf8) << false << true
        << QByteArray("4711;Zeile 1 Zeile 2 Zeile 3;Zeile 1 Zeile 2 Zeile 3\r\n"
                      "0815;;Tab\there \xCE\xA9mega \xC3\xBC\r\n");
    // No articles: the file holds just the BOM and the header line.
    QTest::newRow("no articles, header") << basic << QChar(u';') << true << true << int(lmJoin)
                                         << int(ceUtf8Bom) << false << false << Bom() + basicHeader;
    // The BOM is written even when there is neither a header nor a row.
    QTest::newRow("no articles, no header, BOM")
        << basic << QChar(u';') << true << false << int(lmJoin) << int(ceUtf8Bom) << false << false
        << Bom();
    // Without header, rows or BOM the file is zero bytes long.
    QTest::newRow("no articles, no header, no BOM")
        << basic << QChar(u';') << true << false << int(lmJoin) << int(ceUtf8) << false << false
        << QByteArray();
    // With no columns, the header and each of the two articles still produce one empty CRLF line:
    // three in all.
    QTest::newRow("no columns: empty lines")
        << QString() << QChar(u';') << true << true << int(lmJoin) << int(ceUtf8) << false << true
        << QByteArray("\r\n\r\n\r\n");
    // The same column may appear twice; its value is then written twice per row.
    QTest::newRow("repeated column")
        << u"ArtNr,ArtNr"_s << QChar(u';') << true << false << int(lmJoin) << int(ceUtf8) << false
        << true << QByteArray("4711;4711\r\n0815;0815\r\n");
}

// Builds the options from the row and compares BuildCsv's bytes in memory. It then writes through
// ExportArticles and reads the file back to check the bytes match exactly.
void TestCsv::bytes()
{
    QFETCH(QString, cols);
    QFETCH(QChar, delimiter);
    QFETCH(bool, decimalComma);
    QFETCH(bool, header);
    QFETCH(int, langMode);
    QFETCH(int, encoding);
    QFETCH(bool, perUnit);
    QFETCH(bool, articles);
    QFETCH(QByteArray, expected);

    TDnCatalog cat;
    BuildCsvCatalog(cat);
    TCsvOptions o = TCsvOptions::Default();
    // FileFormat must be efCsv, because ExportArticles picks the writer by this field (see
    // exportDispatchesByFormat).
    o.FileFormat = efCsv;
    // SkipEmptyParts makes an empty cols string yield no columns at all, which the "no columns"
    // row relies on.
    for (QStringView key : QStringView(cols).tokenize(u',', Qt::SkipEmptyParts)) {
        TDnCol c;
        // An unknown key fails the row here; QVERIFY returns from the test before any export runs.
        QVERIFY(ColByName(key, c));
        o.Cols.push_back(c);
    }
    o.Delimiter = delimiter;
    o.DecimalComma = decimalComma;
    o.Header = header;
    o.LangMode = TLangtextMode(langMode);
    o.Encoding = TCsvEncoding(encoding);
    o.PricePerUnit = perUnit;
    // The rows with articles set to false export an empty list, so only the header and/or BOM can
    // appear.
    const std::vector<TDnArticle *> list =
        articles ? ArticleList(cat) : std::vector<TDnArticle *>{};

    QCOMPARE(BuildCsv(cat, list, o), expected);

    // The file holds exactly the same bytes.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"export.csv"_s);
    // Same options, same list. Any difference from BuildCsv would come from the file-writing path
    // alone.
    ExportArticles(cat, list, path, o);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), expected);
}

// Exports every column for two sample articles. This checks each caption, the German number
// formats and a row that is empty but for its number and PE.
void TestCsv::allColumns()
{
    TDnCatalog cat;
    BuildSampleCatalog(cat);
    TCsvOptions o = TCsvOptions::Default();
    o.FileFormat = efCsv;
    o.Cols = AllColumns();
    // UTF-8 without BOM lets the result be compared as a QString without a leading mark.
    o.Encoding = ceUtf8;
    // Indices 0 and 6 pick the fixture's fully filled article and the one whose expected row is
    // "LEER" with PE 1 and every other cell empty.
    const QByteArray csv = BuildCsv(cat, {cat.Articles[0].get(), cat.Articles[6].get()}, o);
    const QString expected =
        u"Artikelnummer;Kurztext 1;Kurztext 2;Kurztext (1+2);Langtext;"
        u"Gesamttext (nach Textkennzeichen);Mengeneinheit;Mengeneinheit (wie geliefert);"
        u"Preiseinheit;Listenpreis;Nettopreis;Preisempfehlung (UVP);Preishinweis;Rabattgruppe;"
        u"Rabattgruppe Bezeichnung;Rabatt;Einkaufspreis (berechnet);Hauptwarengruppe;"
        u"Hauptwarengruppe Bezeichnung;Warengruppe;Warengruppe Bezeichnung;Matchcode;EAN/GTIN;"
        u"Hersteller;Hersteller-Art.-Nr.;Hersteller-Typ;Kürzel Alternativ-Nr.;"
        u"Alternativ-Art.-Nr.;Kürzel Referenz-Nr.;Referenz-Art.-Nr.;Katalogseite;"
        u"Verpackungsmenge;Lagermerker;Kostenart;Anbindungsnummer;Bild;Langtextnummer;"
        u"Textkennzeichen\r\n"
        u"4711;Kupferrohr;15 mm;Kupferrohr 15 mm;Kupferrohr hart nach EN 1057;Kupferrohr 15 mm;"
        u"m;MTR;100;1234,50;999,99;1500,00;Werkspreis;R1;Installationsmaterial;"
        u"10,00 % / 5,00 %;999,99;10;Sanitär;20;Rohre;KUPFER;4012345678901;Hersteller & Söhne;"
        u"H-4711;Typ X;AK;ALT-1;RK;REF-1;S. 12;25;Lagerartikel;K7;ANB;rohr.jpg;L1;0\r\n"
        u"LEER;;;;;;;;1;;;;;;;;;;;;;;;;;;;;;;;;;;;;;\r\n"_s;
    // fromUtf8 turns the bytes back into text so that captions with umlauts compare as characters.
    QCOMPARE(QString::fromUtf8(csv), expected);
}

// The old file is 10000 bytes of 'X', far longer than the new export. A result of exactly the new
// 12 bytes shows no tail of the old content survives.
void TestCsv::replacesExistingFile()
{
    TDnCatalog cat;
    BuildCsvCatalog(cat);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"alt.csv"_s);
    QVERIFY(WriteOldFile(path, QByteArray(10000, 'X')));
    TCsvOptions o = TCsvOptions::Default();
    o.FileFormat = efCsv;
    o.Cols = {dcArtNr};
    o.Encoding = ceUtf8;
    o.Header = false;
    // WriteCsv writes CSV directly, without the format dispatch of ExportArticles.
    WriteCsv(cat, ArticleList(cat), path, o);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("4711\r\n0815\r\n"));
    // Only the target remains in the folder; no temporary or backup file is left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"alt.csv"_s});
}

// Both failures must raise EDnError, and the message must carry the file name so the user can tell
// which file failed.
void TestCsv::failureNamesTheProblem()
{
    TDnCatalog cat;
    BuildCsvCatalog(cat);
    QTemporaryDir dir;
    TCsvOptions o = TCsvOptions::Default();
    o.FileFormat = efCsv;
    o.Cols = {dcArtNr};

    // A folder that does not exist.
    const QString missing = dir.filePath(u"fehlt/export.csv"_s);
    // WriteCsv must throw; reaching QFAIL means it reported success for a folder that does not
    // exist.
    try {
        WriteCsv(cat, ArticleList(cat), missing, o);
        QFAIL("no error");
    } catch (const EDnError &e) {
        QVERIFY2(e.Message().contains(u"export.csv"_s), qPrintable(e.Message()));
    }
    // The failed export must not create the file.
    QVERIFY(!QFile::exists(missing));

    // The target is a folder: it stays, nothing is left beside it.
    const QString folder = dir.filePath(u"ordner.csv"_s);
    // An existing folder with the target name makes writing the file impossible.
    QVERIFY(QDir().mkdir(folder));
    QVERIFY_THROWS_EXCEPTION(EDnError, WriteCsv(cat, ArticleList(cat), folder, o));
    QVERIFY(QFileInfo(folder).isDir());
    // The folder is the only entry left, so no half-written temporary file remains beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{u"ordner.csv"_s});
}

// A disk that fills up while the file is written: a small export must fail as loudly as a large
// one (a short write lost in the final flush would report success with a cut-off file).
void TestCsv::fullDiskKeepsOldFile()
{
#ifdef RLIMIT_FSIZE
    // The old file has 30 bytes, under the 40-byte limit. A header with all columns is far longer
    // than 40 bytes, so the new file cannot be written.
    TDnCatalog cat;
    BuildCsvCatalog(cat);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"alt.csv"_s);
    const QByteArray old(30, 'X');
    QVERIFY(WriteOldFile(path, old));
    TCsvOptions o = TCsvOptions::Default();
    o.FileFormat = efCsv;
    o.Cols = AllColumns();

    QString message;
    {
        // The limit lives only inside this block, so the checks below run after it is gone.
        const TFileSizeLimit limit(40);
        // Without an active limit the write would succeed and the test would prove nothing, so it
        // fails here instead.
        QVERIFY(limit.Active());
        try {
            // If no exception comes, message stays empty and the check below fails.
            WriteCsv(cat, ArticleList(cat), path, o);
        } catch (const EDnError &e) {
            message = e.Message();
        }
    }

    QVERIFY2(message.contains(u"alt.csv"_s), qPrintable(message));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The old 30 bytes must be intact: the failed export did not touch the existing file.
    QCOMPARE(f.readAll(), old);
    // Hidden is included so that a leftover dot-named temporary file would also be caught.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"alt.csv"_s});
#else
    // Only on platforms without RLIMIT_FSIZE.
    QSKIP("needs a file-size limit");
#endif
}

// The path has no extension, so only FileFormat can decide which writer runs.
void TestCsv::exportDispatchesByFormat()
{
    TDnCatalog cat;
    BuildCsvCatalog(cat);
    QTemporaryDir dir;
    TCsvOptions o = TCsvOptions::Default();
    o.Cols = {dcArtNr};
    const QString path = dir.filePath(u"ohne-endung"_s);

    o.FileFormat = efCsv;
    ExportArticles(cat, ArticleList(cat), path, o);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Default options write CSV with a BOM and a header, so the file starts with the BOM and the
    // ArtNr caption.
    QVERIFY(f.readAll().startsWith(Bom() + "Artikelnummer\r\n"));
    // Closed so that the xlsx export can replace the file and the reopen reads the new content.
    f.close();

    o.FileFormat = efXlsx;
    ExportArticles(cat, ArticleList(cat), path, o);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // An xlsx workbook is a zip archive, so the file must begin with the zip local-header
    // signature.
    QVERIFY(f.readAll().startsWith("PK\x03\x04"));
    QVERIFY(!QFile::exists(path + u".xlsx"_s)); // no extension added
}

void TestCsv::manyArticlesInOrder()
{
    // Enough articles for the rows to be built in chunks on several threads: the file must
    // still list them in order, each row as a one-article export writes it.
    TDnCatalog cat;
    // 30000 articles, so the rows are built in chunks. The comparison shows whether the chunks are
    // put back in article order.
    for (int i = 0; i < 30000; ++i) {
        TDnArticle &a = AddArticle(cat, u"A%1"_s.arg(i));
        // Every third article (i % 3 == 0) contains the delimiter and quotes, so its short text
        // must be quoted.
        a.Kurztext1 = i % 3 ? u"Text %1"_s.arg(i) : u"mit; Trenner \"%1\""_s.arg(i);
        // i / 7.0 gives prices that need rounding: for i = 1 it is 0.142857…, written 0,14.
        a.Listenpreis = i / 7.0;
        // Every fifth article (i % 5 == 0) has no list price, so its price cell is empty.
        a.HasListe = i % 5 != 0;
        // Every eleventh article has a two-line long text. Under lmLineBreaks it is written with a
        // line break inside quotes.
        if (i % 11 == 0)
            SetLangtext(cat, a, u"L%1"_s.arg(i), {u"Zeile"_s, u"%1"_s.arg(i)});
    }
    TCsvOptions o = TCsvOptions::Default();
    o.FileFormat = efCsv;
    o.Cols = {dcArtNr, dcKurztext1, dcListenpreis, dcLangtext};
    o.LangMode = lmLineBreaks;
    o.Encoding = ceWin1252;
    // Built with the header on.
    const QByteArray all = BuildCsv(cat, ArticleList(cat), o);

    // The header is switched off for the single-article parts and written once by hand, so
    // expected has the same shape as the full export.
    o.Header = false;
    QByteArray expected = "Artikelnummer;Kurztext 1;Listenpreis;Langtext\r\n";
    for (auto &a : cat.Articles)
        expected += BuildCsv(cat, {a.get()}, o);
    // Comparing sizes first makes a mismatch show up as two numbers before the full byte
    // comparison.
    QCOMPARE(all.size(), expected.size());
    QVERIFY(all == expected);
    // After the export, article 11 holds its long-text lines joined by LF in LangCache.
    QCOMPARE(cat.Articles[11]->LangCache, u"Zeile\n11"_s);
}

// No QApplication is needed: nothing in these tests uses widgets.
QTEST_APPLESS_MAIN(TestCsv)
#include "tst_csv.moc"
