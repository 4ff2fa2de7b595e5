// Reading one source: line ends, blank lines, broken records, version, end record, progress.
#include "CatalogTestAccess.h"
#include "catalog/DatanormModel.h"
#include "catalog/DnReader.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

using Access = TDnCatalogTestAccess;

namespace {

// Restores the decoding step size when a test ends.
struct ChunkGuard
{
    // Member initialisers run before the constructor body, so the old step size is saved before it
    // is overwritten.
    qsizetype Saved = gDnReadChunk;
    explicit ChunkGuard(qsizetype n) { gDnReadChunk = n; }
    ~ChunkGuard() { gDnReadChunk = Saved; }
};

// Calls NextLine until it returns false and copies each QStringView line into the result. When
// numbers is given, it also records r.LineNo after each line; skipped lines still advance that
// count.
QStringList AllLines(const QString &text, QList<int> *numbers = nullptr)
{
    TDnLineReader r;
    r.Text = text;
    QStringList out;
    QStringView line;
    while (NextLine(r, line)) {
        out << line.toString();
        if (numbers)
            numbers->append(r.LineNo);
    }
    return out;
}

// A small DATANORM 5 source: header, articles, a long text, end record (lines joined by eol).
QByteArray Dn5(const QByteArray &eol, bool withEnd = true)
{
    // Four record lines plus "E;5": the end record's count includes the V line and itself, so the
    // log stays empty.
    QList<QByteArray> lines = {
        "V;050;A;20240131;EUR;Info;;;Lieferant;",
        "A;N;100;Kupferrohr 15 mm;hart;MTR;1;1;1250;RG1;01;0101",
        "A;N;200;Pressfitting;;STK;1;1;399;RG2;01;0102",
        "T;N;100;;1;Erste Zeile",
    };
    if (withEnd)
        lines << "E;5";
    // The last line also gets an eol, so every line ending is exercised, including the final one.
    return lines.join(eol) + eol;
}

} // namespace

class TstReader : public QObject
{
    Q_OBJECT
private slots:
    void nextLine_data();
    void nextLine();
    void isRecordLine_data();
    void isRecordLine();
    void lineEndsGiveSameRecords_data();
    void lineEndsGiveSameRecords();
    void repairBrokenRecords_data();
    void repairBrokenRecords();
    void repairLogCapOverSources();
    void version_data();
    void version();
    void endRecord_data();
    void endRecord();
    void emptyFile();
    void titleLineSkipped();
    void progress_data();
    void progress();
    void chunkBordersChangeNothing_data();
    void chunkBordersChangeNothing();
    void progressCallbackExceptionEndsReading();
    void enormousLineAndBinary();
};

void TstReader::nextLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<int>>("numbers");
    const QStringList ab = {u"A;1"_s, u"B;2"_s};
    QTest::newRow("crlf") << u"A;1\r\nB;2\r\n"_s << ab << QList<int>{1, 2};
    QTest::newRow("lf") << u"A;1\nB;2\n"_s << ab << QList<int>{1, 2};
    QTest::newRow("cr") << u"A;1\rB;2\r"_s << ab << QList<int>{1, 2};
    QTest::newRow("no final line end") << u"A;1\nB;2"_s << ab << QList<int>{1, 2};
    QTest::newRow("lf cr is two lines") << u"A;1\n\rB;2"_s << ab << QList<int>{1, 3};
    QTest::newRow("blank and control lines counted")
        << u"A;1\n\n  \t\n\x1a\n\x01\x1a \nB;2"_s << ab << QList<int>{1, 6};
    // Lines come back untrimmed, and a \x1a next to other text is kept.
    QTest::newRow("untrimmed, eof char kept")
        << u"  A;1 \x1a\n"_s << QStringList{u"  A;1 \x1a"_s} << QList<int>{1};
    QTest::newRow("empty") << QString() << QStringList() << QList<int>();
    QTest::newRow("only blank lines") << u"\r\n\r\n \r\n"_s << QStringList() << QList<int>();
}

void TstReader::nextLine()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QFETCH(QList<int>, numbers);
    QList<int> got;
    QCOMPARE(AllLines(text, &got), lines);
    QCOMPARE(got, numbers);
}

void TstReader::isRecordLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("record");
    // A record line starts with an ASCII capital and a semicolon; "V " followed by data also
    // counts, as the DATANORM 4 header form.
    QTest::newRow("A;") << u"A;N;1"_s << true;
    QTest::newRow("Z;") << u"Z;"_s << true;
    QTest::newRow("V;") << u"V;050"_s << true;
    QTest::newRow("V blank") << u"V 010124"_s << true;
    QTest::newRow("A blank") << u"A 1"_s << false;
    QTest::newRow("small letter") << u"a;N;1"_s << false;
    QTest::newRow("leading blank") << u" A;N;1"_s << false;
    QTest::newRow("umlaut") << u"Ä;x"_s << false;
    QTest::newRow("one char") << u"A"_s << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("digit") << u"1;x"_s << false;
}

void TstReader::isRecordLine()
{
    QFETCH(QString, line);
    QFETCH(bool, record);
    QCOMPARE(IsRecordLine(line), record);
}

void TstReader::lineEndsGiveSameRecords_data()
{
    QTest::addColumn<QByteArray>("eol");
    QTest::newRow("crlf") << QByteArray("\r\n");
    QTest::newRow("lf") << QByteArray("\n");
    QTest::newRow("cr") << QByteArray("\r");
}

void TstReader::lineEndsGiveSameRecords()
{
    QFETCH(QByteArray, eol);
    TDnCatalog c;
    // Each A line becomes an article in order; the T line is a long text, not an article.
    Access::Read(c, u"DATANORM.001"_s, Dn5(eol));
    QCOMPARE(c.Articles.size(), size_t(2));
    QCOMPARE(c.Articles[0]->Kurztext1, u"Kupferrohr 15 mm"_s);
    QCOMPARE(c.Articles[1]->ArtNr, u"200"_s);
    QCOMPARE(c.Sources.size(), 1);
    QCOMPARE(c.Sources[0].Format, dfDN5);
    // Records is 4 and EndCount 5, and the log is empty, so the end record matches.
    QCOMPARE(c.Sources[0].Records, 4);
    QCOMPARE(c.Sources[0].EndCount, 5);
    QVERIFY2(c.Log.isEmpty(), qPrintable(c.Log.join(u'\n')));
}

void TstReader::repairBrokenRecords_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("kurztext1");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<int>("repaired");
    // Line 3 is blank; the record broken between lines 4 and 5 is reported as line 4.
    QTest::newRow("blank line before")
        << QByteArray("V;050;A;20240131;EUR\r\nA;N;1;Eins\r\n\r\nA;N;2;Rohr   \r\n  verzinkt "
                      ";x\r\nE;4\r\n")
        << u"Rohr verzinkt"_s
        << QStringList{u"F, Zeile 4: Zeilenumbruch im Satz repariert (A;N;2;Rohr verzinkt ;x …)"_s}
        << 1;
    // Two breaks give two repairs. Each is logged at the line where the break occurs, with the
    // record joined so far cut to 40 characters plus " …".
    QTest::newRow("three lines")
        << QByteArray("V;050;A;20240131;EUR\nA;N;2;Kupferrohr halbhart 22 x 1 mm \n in Stangen \n "
                      "zu 5 m\nE;3\n")
        << u"Kupferrohr halbhart 22 x 1 mm in Stangen zu 5 m"_s
        << QStringList{u"F, Zeile 2: Zeilenumbruch im Satz repariert (A;N;2;Kupferrohr halbhart 22 x 1 mm in S …)"_s,
                       u"F, Zeile 3: Zeilenumbruch im Satz repariert (A;N;2;Kupferrohr halbhart 22 x 1 mm in S …)"_s}
        << 2;
    // "a;b" and " B;c" are not record lines, so both are joined to the record. The ";" then ends
    // Kurztext1 after "Rohr a".
    QTest::newRow("small letter and blank start pieces")
        << QByteArray("V;050;A;20240131;EUR\nA;N;2;Rohr\na;b\n B;c\nE;3\n") << u"Rohr a"_s
        << QStringList{u"F, Zeile 2: Zeilenumbruch im Satz repariert (A;N;2;Rohr a;b …)"_s,
                       u"F, Zeile 3: Zeilenumbruch im Satz repariert (A;N;2;Rohr a;b B;c …)"_s}
        << 2;
}

void TstReader::repairBrokenRecords()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, kurztext1);
    QFETCH(QStringList, log);
    QFETCH(int, repaired);
    TDnCatalog c;
    Access::Read(c, u"F"_s, data);
    const TDnArticle *a = Access::Find(c, u"2"_s);
    QVERIFY(a);
    QCOMPARE(a->Kurztext1, kurztext1);
    QCOMPARE(c.Log, log);
    QCOMPARE(c.CntRepaired, repaired);
}

void TstReader::repairLogCapOverSources()
{
    QByteArray first = "V;050;A;20240131;EUR\n", second = first;
    // Each article is broken once, so source A has 20 repairs and source B has 5.
    for (int i = 0; i < 20; ++i)
        first += "A;N;" + QByteArray::number(i) + ";Teil\nzwei\n";
    for (int i = 20; i < 25; ++i)
        second += "A;N;" + QByteArray::number(i) + ";Teil\nzwei\n";
    TDnCatalog c;
    Access::Read(c, u"A"_s, first);
    Access::Read(c, u"B"_s, second);
    QCOMPARE(c.CntRepaired, 25);
    const QStringList repairs = c.Log.filter(u"Zeilenumbruch"_s);
    QCOMPARE(repairs.size(), 20);
    QVERIFY(repairs.last().startsWith(u"A, Zeile 40:"_s));
    // Repairs past the log cap still join the record.
    QCOMPARE(c.Articles[24]->Kurztext1, u"Teil zwei"_s);
}

void TstReader::version_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("noHeaderLine");
    QTest::addColumn<QString>("kurztext1");
    // "V;050" marks DATANORM 5 and "V 010124" marks DATANORM 4.
    QTest::newRow("dn5") << QByteArray("V;050;A;20240131;EUR\nA;N;1;Rohr;;STK\n") << int(dfDN5)
                         << false << u"Rohr"_s;
    QTest::newRow("dn4") << QByteArray("V 010124Lieferant\nA;N;1;;Rohr;;0;0;STK\n") << int(dfDN4)
                         << false << u"Rohr"_s;
    QTest::newRow("A record first")
        << QByteArray("A;N;1;;Rohr;;0;0;STK\n") << int(dfDN4) << true << u"Rohr"_s;
    // A header that is not on the first line still triggers the missing-header message, but it
    // sets DATANORM 5 when it comes.
    QTest::newRow("blank line first")
        << QByteArray("\nV;050;A;20240131;EUR\nA;N;1;;Rohr\n") << int(dfDN5) << true << u"Rohr"_s;
    // A later "V;" header sets the source's version, but its records stay DATANORM 4.
    QTest::newRow("leading blank")
        << QByteArray(" V;050;A;20240131;EUR\nV;050;A;20240131;EUR\nA;N;1;;Rohr\n") << int(dfDN5)
        << true << u"Rohr"_s;
}

void TstReader::version()
{
    QFETCH(QByteArray, data);
    QFETCH(int, format);
    QFETCH(bool, noHeaderLine);
    QFETCH(QString, kurztext1);
    TDnCatalog c;
    Access::Read(c, u"X.001"_s, data);
    QCOMPARE(int(c.Sources[0].Format), format);
    QCOMPARE(c.Log.contains(u"X.001: kein Vorlaufsatz (V) – wird als DATANORM 4 gelesen."_s),
             noHeaderLine);
    // Assumes article 1 was read; a null result would crash here instead of failing.
    QCOMPARE(Access::Find(c, u"1"_s)->Kurztext1, kurztext1);
    // Read as DATANORM 4: no end check.
    if (noHeaderLine)
        QVERIFY(c.Log.filter(u"Endesatz"_s).isEmpty());
}

void TstReader::endRecord_data()
{
    QTest::addColumn<QByteArray>("end");
    QTest::addColumn<QString>("log");
    const QString none = u"F: kein Endesatz (E) – Datei möglicherweise unvollständig"_s;
    // V, ten A lines and E make 12 lines, so "E;12" matches and nothing is logged.
    QTest::newRow("matching") << QByteArray("E;12\n") << QString();
    QTest::newRow("too many")
        << QByteArray("E;13\n")
        << u"F: laut Endesatz 13 Zeilen, gelesen 12 – Datei möglicherweise unvollständig"_s;
    QTest::newRow("missing") << QByteArray() << none;
    // An end count of 0, or one that does not parse, is reported as a missing end record.
    QTest::newRow("zero") << QByteArray("E;0\n") << none;
    QTest::newRow("not a number") << QByteArray("E;zwölf\n") << none;
    // A negative count gives no message.
    QTest::newRow("negative") << QByteArray("E;-3\n") << QString();
}

void TstReader::endRecord()
{
    QFETCH(QByteArray, end);
    QFETCH(QString, log);
    QByteArray data = "V;050;A;20240131;EUR\n";
    for (int i = 0; i < 10; ++i)
        data += "A;N;" + QByteArray::number(i) + ";Artikel\n";
    TDnCatalog c;
    Access::Read(c, u"F"_s, data + end);
    QCOMPARE(c.Log, log.isEmpty() ? QStringList() : QStringList{log});
}

void TstReader::emptyFile()
{
    TDnCatalog c;
    int calls = 0;
    // Empty input never calls the progress callback, but the source is still registered, with
    // DATANORM 4 and the DOS 850 code page as defaults.
    Access::Read(c, u"LEER.001"_s, QByteArray(), [&](int, const QString &) { ++calls; });
    QCOMPARE(calls, 0);
    QCOMPARE(c.Sources.size(), 1);
    QCOMPARE(c.Sources[0].Format, dfDN4);
    QCOMPARE(c.Sources[0].Codepage, cpDos850);
    QCOMPARE(c.Sources[0].Records, 0);
    QCOMPARE(c.Log,
             QStringList{u"LEER.001: kein Vorlaufsatz (V) – wird als DATANORM 4 gelesen."_s});
}

void TstReader::titleLineSkipped()
{
    TDnCatalog c;
    // The title line is not a record line. It produces the missing-header message and is skipped,
    // with a shortened excerpt in the log; the V record after it still sets DATANORM 5.
    Access::Read(c, u"F"_s,
                 "Preisliste der Firma Weissenbach, gueltig ab 1. Januar 2024, alle Preise netto\n"
                 "V;050;A;20240131;EUR\nA;N;1;;Rohr\n");
    QCOMPARE(
        c.Log,
        (QStringList{
            u"F: kein Vorlaufsatz (V) – wird als DATANORM 4 gelesen."_s,
            u"F: Zeile ohne Satzart übersprungen: Preisliste der Firma Weissenbach, gueltig ab 1. Januar 2024,"_s}));
    QCOMPARE(c.Sources[0].Format, dfDN5);
    QCOMPARE(c.Articles.size(), size_t(1));
}

void TstReader::progress_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QByteArray big = "V;050;A;20240131;EUR\n";
    for (int i = 0; i < 2000; ++i)
        big += "A;N;" + QByteArray::number(i) + ";Artikel\n";
    QTest::newRow("short file") << QByteArray("A;N;1;x\nA;N;2;y\n") << 0 << 100;
    QTest::newRow("large file") << big << 0 << 100;
    QTest::newRow("share") << big << 40 << 75;
    // The first article's text mixes UTF-8 sequences of two, three and four bytes; big.mid(21)
    // drops big's own 21-byte header line.
    QTest::newRow("utf8") << ("V;050;A;20240131;EUR\nA;N;1;Gr\xc3\xbc\xc3\x9f"
                              "e\xe2\x82\xac\xf0\x9f\x94\xa7\n" +
                              big.mid(21))
                          << 10 << 20;
}

void TstReader::progress()
{
    QFETCH(QByteArray, data);
    QFETCH(int, from);
    QFETCH(int, to);
    TDnCatalog c;
    QList<int> seen;
    Access::Read(
        c, u"F"_s, data,
        [&](int p, const QString &m) {
            // The message names the source being read.
            QCOMPARE(m, u"Lese F …"_s);
            seen << p;
        },
        from, to);
    QVERIFY(!seen.isEmpty());
    // The last report reaches the end of the given share, and the earlier reports rise strictly
    // from its start, so no value is repeated.
    QCOMPARE(seen.last(), to);
    QVERIFY(seen.first() >= from);
    for (qsizetype i = 1; i < seen.size(); ++i)
        QVERIFY(seen[i] > seen[i - 1]);
}

void TstReader::chunkBordersChangeNothing_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("chunk");
    // CR LF pairs, a lone CR at the very end, UTF-8 sequences of two to four bytes, a broken
    // record and blank lines: every chunk size puts borders inside them somewhere.
    const QByteArray utf8 =
        "\xef\xbb\xbfV;050;A;20240131;EUR\r\nA;N;1;Gr\xc3\xbc\xc3\x9f"
        "e \xe2\x82\xac;\xf0\x9f\x94\xa7\r\n\r\n\rA;N;2;Rohr\r\n verzinkt\r\nT;N;1;;1;\xc3\xa4\r";
    // The same records in single-byte text, with no byte-order mark and with CR, LF and CR LF
    // mixed.
    const QByteArray cp850 = "V;050;A;20240131;EUR\rA;N;1;Gr\x81\xe1"
                             "e\r\n\n\rA;N;2;Rohr\r\n verzinkt\nT;N;1;;1;\x84\r";
    // Each encoding is read with steps of 1, 2, 3, 5 and 7 bytes, so every border falls inside
    // some pair or sequence.
    for (int chunk : {1, 2, 3, 5, 7}) {
        QTest::addRow("utf8 %d", chunk) << utf8 << chunk;
        QTest::addRow("cp850 %d", chunk) << cp850 << chunk;
    }
}

void TstReader::chunkBordersChangeNothing()
{
    QFETCH(QByteArray, data);
    QFETCH(int, chunk);
    // The ChunkGuard sets the step size for one read only and restores it on return. The catalog
    // is returned through a unique_ptr.
    const auto run = [&](qsizetype size, QList<int> &progress) {
        ChunkGuard guard(size);
        auto c = std::make_unique<TDnCatalog>();
        Access::Read(*c, u"F"_s, data, [&](int p, const QString &) { progress << p; });
        return c;
    };
    QList<int> wholeProgress, chunkProgress;
    // A step of 1 << 20 is larger than the data, so the whole file is decoded in one step as the
    // reference.
    const auto whole = run(1 << 20, wholeProgress);
    const auto chunked = run(chunk, chunkProgress);
    QCOMPARE(chunked->Log, whole->Log);
    QCOMPARE(chunkProgress, wholeProgress);
    QCOMPARE(chunked->Articles.size(), whole->Articles.size());
    for (size_t i = 0; i < whole->Articles.size(); ++i) {
        QCOMPARE(chunked->Articles[i]->ArtNr, whole->Articles[i]->ArtNr);
        QCOMPARE(chunked->Articles[i]->Kurztext1, whole->Articles[i]->Kurztext1);
        QCOMPARE(chunked->Articles[i]->Kurztext2, whole->Articles[i]->Kurztext2);
    }
    QCOMPARE(chunked->Sources[0].Records, whole->Sources[0].Records);
    // Besides matching the single-step read, the reference itself must hold two articles, the
    // joined record and exactly two log lines.
    QCOMPARE(whole->Articles.size(), size_t(2));
    QCOMPARE(whole->Articles[1]->Kurztext1, u"Rohr verzinkt"_s);
    QCOMPARE(whole->Log.size(), 2); // the repair and the missing end record
    QVERIFY(whole->Articles[0]->Kurztext1.startsWith(u"Grüße"_s));
}

void TstReader::progressCallbackExceptionEndsReading()
{
    TDnCatalog c;
    // An exception thrown from the progress callback leaves Read unchanged.
    QVERIFY_THROWS_EXCEPTION(EDnError, Access::Read(c, u"F"_s, Dn5("\n"), [](int, const QString &) {
                                 throw EDnError(u"abgebrochen"_s);
                             }));
    // A read aborted this way records no source.
    QVERIFY(c.Sources.isEmpty());
}

void TstReader::enormousLineAndBinary()
{
    // One record line of 8 MB, then a line of binary bytes with NULs; nothing breaks.
    QByteArray data = "V;050;A;20240131;EUR\nA;N;1;" + QByteArray(8 << 20, 'x') + "\n";
    QByteArray binary(4096, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char((i * 7919) & 0xFF);
    data += "A;N;2;" + binary + "\nE;4\n";
    TDnCatalog c;
    Access::Read(c, u"F"_s, data);
    // The long text is kept whole, with no truncation.
    QCOMPARE(c.Articles.front()->Kurztext1.size(), 8 << 20);
    // The binary line does not stop the second article from being read.
    QVERIFY(Access::Find(c, u"2"_s));
}

QTEST_APPLESS_MAIN(TstReader)
#include "tst_reader.moc"
