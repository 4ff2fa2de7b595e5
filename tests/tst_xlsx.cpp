// XLSX export: exact bytes of every package part, the ZIP container (read back with libzip),
// XML text escaping, limits, file replacement, and a check by an independent reader (openpyxl).
#include "ExportFixture.h"
#include "export/DnXlsx.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <zip.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

//  "4711": markup characters in the short text, PE 100, list price 1.234, one discount,
//          a long text with CR LF breaks
//  "0815": no short text (a gap in the row), no price, no discount
void BuildXlsxCatalog(TDnCatalog &cat)
{
    // The supplier and date go into the workbook title in docProps/core.xml, where the & must be
    // escaped.
    cat.Lieferant = u"Müller & Co"_s;
    cat.Datum = u"31.01.2025"_s;
    TDnArticle &a = AddArticle(cat, u"4711"_s);
    a.Kurztext1 = u"Rohr <1/2\"> & 'x'"_s;
    a.PE = 100;
    a.Listenpreis = 1.234;
    a.HasListe = true;
    // This single discount appears in the sheet as the text cell 10.00 %.
    a.ArtRabatt = {TDnRabatt{1, 10, {}}};
    // The CR ending the first line is dropped. lmJoin gives "Zeile 1 Zeile 2" and lmLineBreaks
    // gives "Zeile 1", LF, "Zeile 2".
    SetLangtext(cat, a, u"L1"_s, {u"Zeile 1\r"_s, u"Zeile 2"_s});

    // An article with only a number: its row holds column A and a PE of 1 in column C, with no
    // cells for the gaps.
    AddArticle(cat, u"0815"_s);
}

// These are six columns, A to F. kCols6 widths and HeaderRow captions follow this order.
const std::vector<TDnCol> kCols = {dcArtNr, dcKurztext1, dcPE, dcListenpreis, dcRabatt, dcLangtext};

TCsvOptions XlsxOptions(bool header, TLangtextMode mode, bool perUnit = false)
{
    TCsvOptions o = TCsvOptions::Default();
    o.Cols = kCols;
    o.Header = header;
    o.LangMode = mode;
    o.PricePerUnit = perUnit;
    return o;
}

// A fixed UTC stamp makes the bytes of docProps/core.xml repeatable.
const QDateTime kStamp(QDate(2025, 1, 31), QTime(9, 5, 7), Qt::UTC);

const QByteArray kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
const QByteArray kSheetStart =
    kDecl + "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";
// This freezes the first row. SheetHead inserts it only when there is a header.
const QByteArray kPane =
    "<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"
    "<selection pane=\"bottomLeft\" activeCell=\"A2\" sqref=\"A2\"/>";
const QByteArray kCols6 = "<cols><col min=\"1\" max=\"1\" width=\"18.5\" customWidth=\"1\"/>"
                          "<col min=\"2\" max=\"2\" width=\"40.0\" customWidth=\"1\"/>"
                          "<col min=\"3\" max=\"3\" width=\"8.0\" customWidth=\"1\"/>"
                          "<col min=\"4\" max=\"4\" width=\"14.8\" customWidth=\"1\"/>"
                          "<col min=\"5\" max=\"5\" width=\"16.9\" customWidth=\"1\"/>"
                          "<col min=\"6\" max=\"6\" width=\"80.0\" customWidth=\"1\"/></cols>";
const QByteArray kMargins = "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.78\" bottom=\"0.78\" "
                            "header=\"0.3\" footer=\"0.3\"/></worksheet>";

// range is the dimension reference. With a header the frozen pane goes into the sheet view, before
// the column widths.
QByteArray SheetHead(const char *range, bool header)
{
    return kSheetStart + "<dimension ref=\"" + range +
           "\"/><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\">" +
           (header ? kPane : QByteArray()) +
           "</sheetView></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>" + kCols6 +
           "<sheetData>";
}

// listCaption fills D1: "Listenpreis", or "Listenpreis je ME" for prices per unit. Header cells
// use style 1 and carry no xml:space attribute.
QByteArray HeaderRow(const char *listCaption)
{
    return QByteArray("<row r=\"1\">"
                      "<c r=\"A1\" s=\"1\" t=\"inlineStr\"><is><t>Artikelnummer</t></is></c>"
                      "<c r=\"B1\" s=\"1\" t=\"inlineStr\"><is><t>Kurztext 1</t></is></c>"
                      "<c r=\"C1\" s=\"1\" t=\"inlineStr\"><is><t>Preiseinheit</t></is></c>"
                      "<c r=\"D1\" s=\"1\" t=\"inlineStr\"><is><t>") +
           listCaption +
           "</t></is></c>"
           "<c r=\"E1\" s=\"1\" t=\"inlineStr\"><is><t>Rabatt</t></is></c>"
           "<c r=\"F1\" s=\"1\" t=\"inlineStr\"><is><t>Langtext</t></is></c></row>";
}

// Data text cells carry xml:space="preserve". style is raw attribute text with its leading blank,
// such as " s=\"3\"", or empty.
QByteArray TextCell(const QByteArray &ref, const QByteArray &text, const char *style = "")
{
    return "<c r=\"" + ref + "\"" + style + " t=\"inlineStr\"><is><t xml:space=\"preserve\">" +
           text + "</t></is></c>";
}

// Entries of a ZIP archive in archive order, read with libzip (which checks every CRC).
struct TZipEntry
{
    QString Name;
    int Method;
    QByteArray Data;
};

// On success it returns all entries and leaves error untouched. Each failure path sets error and
// returns an empty list.
std::vector<TZipEntry> ReadZip(const QByteArray &bytes, QString &error)
{
    std::vector<TZipEntry> out;
    zip_error_t ze;
    zip_error_init(&ze);
    // With freep 0, libzip does not free the buffer. bytes stays owned by the caller and outlives
    // the archive, which is discarded before the function returns.
    zip_source_t *src =
        zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &ze);
    if (!src) {
        error = QString::fromUtf8(zip_error_strerror(&ze));
        return out;
    }
    std::unique_ptr<zip_t, decltype(&zip_discard)> za(
        zip_open_from_source(src, ZIP_CHECKCONS | ZIP_RDONLY, &ze), &zip_discard);
    if (!za) {
        // A source that failed to open is not owned by the archive, so it must be freed here; on
        // success zip_discard frees it.
        zip_source_free(src);
        error = QString::fromUtf8(zip_error_strerror(&ze));
        return out;
    }
    const zip_int64_t n = zip_get_num_entries(za.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_index(za.get(), zip_uint64_t(i), 0, &st);
        std::unique_ptr<zip_file_t, decltype(&zip_fclose)> f(
            zip_fopen_index(za.get(), zip_uint64_t(i), 0), &zip_fclose);
        if (!f) {
            error = u"cannot open entry %1"_s.arg(i);
            return {};
        }
        QByteArray data;
        char buf[65536];
        // Reads in 64 KiB pieces until zip_fread returns 0. A negative count, such as a CRC
        // mismatch at the end, ends with an error.
        for (;;) {
            const zip_int64_t got = zip_fread(f.get(), buf, sizeof buf);
            if (got < 0) {
                error = QString::fromUtf8(zip_file_strerror(f.get()));
                return {};
            }
            if (got == 0)
                break;
            data.append(buf, qsizetype(got));
        }
        // The compression method is kept so that zipContainer can require deflate for every entry.
        out.push_back({QString::fromUtf8(st.name), int(st.comp_method), data});
    }
    return out;
}

// The package parts of the workbook the export writes, in archive order.
struct TXlsxPart
{
    QString Name;
    QByteArray Data;
};

// Builds the archive in memory with BuildXlsx and reads it back. If it cannot be read, qFatal
// stops the whole test program, because every index into the parts after that would be
// meaningless.
std::vector<TXlsxPart> WorkbookParts(TDnCatalog &cat, const std::vector<TDnArticle *> &articles,
                                     const TCsvOptions &opts, const QDateTime &createdUtc)
{
    QString error;
    const auto entries = ReadZip(BuildXlsx(cat, articles, opts, createdUtc), error);
    if (!error.isEmpty())
        qFatal("workbook cannot be read back: %s", qPrintable(error));
    std::vector<TXlsxPart> parts;
    for (const TZipEntry &e : entries)
        parts.push_back({e.Name, e.Data});
    return parts;
}

QString FindPythonWithOpenpyxl()
{
    // A candidate counts only if `import openpyxl` exits normally with code 0 within 30 s. An
    // empty result makes the caller skip.
    for (const QString &candidate : {u"/usr/bin/python3"_s, u"python3"_s}) {
        QProcess p;
        p.start(candidate, {u"-c"_s, u"import openpyxl"_s});
        if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return candidate;
    }
    return {};
}

} // namespace

class TestXlsx : public QObject
{
    Q_OBJECT

private slots:
    void appendXmlText_data();
    void appendXmlText();
    void fixedParts();
    void corePropertiesEscapeTitle();
    void workbookFilterRange_data();
    void workbookFilterRange();
    void worksheet_data();
    void worksheet();
    void allColumnsWidthsAndLetters();
    void zipContainer();
    void largeSheetRoundTrips();
    void writtenSheetEqualsBuiltSheet();
    void refusesWithoutColumns();
    void refusesTooManyRows_data();
    void refusesTooManyRows();
    void replacesExistingFile();
    void openpyxlReadsTheWorkbook();
};

void TestXlsx::appendXmlText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("plain") << u"Rohr"_s << QByteArray("Rohr");
    QTest::newRow("four escapes, apostrophe kept")
        << u"a&b<c>d\"e'f"_s << QByteArray("a&amp;b&lt;c&gt;d&quot;e'f");
    QTest::newRow("tab and line feed kept") << u"a\tb\nc"_s << QByteArray("a\tb\nc");
    // Tab and LF are kept, but other C0 controls, CR among them, are dropped.
    QTest::newRow("controls dropped") << u"a\x01\x08\x0B\x0C\r\x1F"
                                         u"b"_s
                                      << QByteArray("ab");
    QTest::newRow("NUL dropped") << QString(QChar(0)) + u"x"_s << QByteArray("x");
    // U+FFFE and U+FFFF are dropped, while U+FFFD is kept as its UTF-8 bytes.
    QTest::newRow("FFFE FFFF dropped") << u"a\uFFFEb\uFFFFc\uFFFDd"_s
                                       << QByteArray("abc\xEF\xBF\xBD"
                                                     "d");
    QTest::newRow("umlaut and euro") << u"ü€"_s << QByteArray("\xC3\xBC\xE2\x82\xAC");
    QTest::newRow("surrogate pair") << u"\U0001F600"_s << QByteArray("\xF0\x9F\x98\x80");
    // A surrogate without its partner is written as the same three bytes that U+FFFD gives in the
    // row above.
    QTest::newRow("lone high surrogate")
        << QString(QChar(0xD83D)) + u"x"_s << QByteArray("\xEF\xBF\xBDx");
    QTest::newRow("lone low surrogate")
        << u"x"_s + QString(QChar(0xDE00)) << QByteArray("x\xEF\xBF\xBD");
    QTest::newRow("reversed pair") << QString(QChar(0xDE00)) + QString(QChar(0xD83D))
                                   << QByteArray("\xEF\xBF\xBD\xEF\xBF\xBD");
    QTest::newRow("high at the end")
        << u"ab"_s + QString(QChar(0xD83D)) << QByteArray("ab\xEF\xBF\xBD");
    QTest::newRow("40000 characters cut at 32767")
        << QString(40000, u'a') << QByteArray(32767, 'a');
    // The cut counts input characters before escaping: all 32767 ampersands stay, at five bytes
    // each, and only the x is cut.
    QTest::newRow("cut before escaping")
        << QString(32767, u'&') + u"x"_s << QByteArray("&amp;").repeated(32767);
    // The limit counts UTF-16 units. Here the pair sits at units 32767 and 32768, crosses the
    // limit and is dropped whole; in the next row it ends at unit 32767 and is kept.
    QTest::newRow("cut does not split a pair")
        << QString(32766, u'a') + u"\U0001F600b"_s << QByteArray(32766, 'a');
    QTest::newRow("pair just inside the cut")
        << QString(32765, u'a') + u"\U0001F600b"_s
        << QByteArray(32765, 'a') + QByteArray("\xF0\x9F\x98\x80");
    QTest::newRow("dropped characters count for the cut")
        << QString(32767, QChar(1)) + u"x"_s << QByteArray();
}

void TestXlsx::appendXmlText()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    // Starting with "<t>" shows that AppendXmlText appends and does not replace.
    QByteArray out = "<t>";
    AppendXmlText(out, text);
    QCOMPARE(out, "<t>" + expected);
}

void TestXlsx::fixedParts()
{
    TDnCatalog cat;
    BuildXlsxCatalog(cat);
    const auto parts = WorkbookParts(cat, ArticleList(cat), XlsxOptions(true, lmJoin), kStamp);
    // The package has seven parts, in this fixed archive order; the other tests index them by
    // position, with 2 as core.xml, 3 as workbook.xml and 6 as the sheet.
    QCOMPARE(parts.size(), size_t(7));
    const QStringList names{u"[Content_Types].xml"_s,        u"_rels/.rels"_s,
                            u"docProps/core.xml"_s,          u"xl/workbook.xml"_s,
                            u"xl/_rels/workbook.xml.rels"_s, u"xl/styles.xml"_s,
                            u"xl/worksheets/sheet1.xml"_s};
    for (size_t i = 0; i < parts.size(); ++i)
        QCOMPARE(parts[i].Name, names[qsizetype(i)]);

    QCOMPARE(parts[0].Data,
             kDecl +
                 "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                 "<Default Extension=\"rels\" "
                 "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                 "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                 "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
                 "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                 "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/"
                 "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
                 "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/"
                 "vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
                 "<Override PartName=\"/docProps/core.xml\" "
                 "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
                 "</Types>");
    QCOMPARE(parts[1].Data,
             kDecl + "<Relationships "
                     "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                     "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
                     "officeDocument/2006/relationships/officeDocument\" "
                     "Target=\"xl/workbook.xml\"/>"
                     "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/"
                     "2006/relationships/metadata/core-properties\" "
                     "Target=\"docProps/core.xml\"/></Relationships>");
    QCOMPARE(parts[2].Data,
             kDecl + "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/"
                     "2006/metadata/core-properties\" "
                     "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                     "xmlns:dcterms=\"http://purl.org/dc/terms/\" "
                     "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
                     "<dc:title>DATANORM M\xC3\xBCller &amp; Co 31.01.2025</dc:title>"
                     "<dc:creator>QUELVO</dc:creator>"
                     "<dcterms:created xsi:type=\"dcterms:W3CDTF\">2025-01-31T09:05:07Z"
                     "</dcterms:created></cp:coreProperties>");
    // The filter range $A$1:$F$3 is the header row plus two articles over six columns.
    QCOMPARE(parts[3].Data,
             kDecl + "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/"
                     "main\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                     "relationships\"><bookViews><workbookView/></bookViews>"
                     "<sheets><sheet name=\"Artikel\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
                     "<definedNames><definedName name=\"_xlnm._FilterDatabase\" "
                     "localSheetId=\"0\" hidden=\"1\">Artikel!$A$1:$F$3</definedName>"
                     "</definedNames></workbook>");
    QCOMPARE(parts[4].Data,
             kDecl + "<Relationships "
                     "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                     "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
                     "officeDocument/2006/relationships/worksheet\" "
                     "Target=\"worksheets/sheet1.xml\"/>"
                     "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/"
                     "officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
                     "</Relationships>");
    // Three style indexes are used by the sheet. Index 1 (bold font 1, solid fill 2) marks header
    // cells, index 2 (number format 164) marks prices, and index 3 (top alignment with wrap) marks
    // Langtext in line-break mode.
    QCOMPARE(
        parts[5].Data,
        kDecl +
            "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
            "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"#,##0.00##\"/></numFmts>"
            "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/>"
            "</font><font><b/><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
            "</fonts><fills count=\"3\"><fill><patternFill patternType=\"none\"/></fill>"
            "<fill><patternFill patternType=\"gray125\"/></fill><fill><patternFill "
            "patternType=\"solid\"><fgColor rgb=\"FFE7E6E6\"/><bgColor indexed=\"64\"/>"
            "</patternFill></fill></fills><borders count=\"1\"><border><left/><right/><top/>"
            "<bottom/><diagonal/></border></borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" "
            "fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs><cellXfs count=\"4\">"
            "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
            "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"2\" borderId=\"0\" xfId=\"0\" "
            "applyFont=\"1\" applyFill=\"1\"/>"
            "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
            "applyNumberFormat=\"1\"/>"
            "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
            "applyAlignment=\"1\"><alignment vertical=\"top\" wrapText=\"1\"/></xf></cellXfs>"
            "<cellStyles count=\"1\"><cellStyle name=\"Standard\" xfId=\"0\" builtinId=\"0\"/>"
            "</cellStyles></styleSheet>");
}

void TestXlsx::corePropertiesEscapeTitle()
{
    TDnCatalog cat; // no supplier, no date: "DATANORM" and two blanks
    AddArticle(cat, u"1"_s);
    TCsvOptions o = XlsxOptions(false, lmJoin);
    const QDateTime late(QDate(1999, 12, 31), QTime(23, 59, 59), Qt::UTC);
    const QByteArray core = WorkbookParts(cat, ArticleList(cat), o, late)[2].Data;
    // The empty supplier and date still leave both separating blanks after DATANORM.
    QVERIFY(core.contains("<dc:title>DATANORM  </dc:title>"));
    QVERIFY(core.contains(">1999-12-31T23:59:59Z</dcterms:created>"));
    // The local time of the moment is turned into UTC.
    const QDateTime local(QDate(2025, 7, 1), QTime(12, 0, 0), Qt::OffsetFromUTC, 7200);
    QVERIFY(
        WorkbookParts(cat, ArticleList(cat), o, local)[2].Data.contains(">2025-07-01T10:00:00Z<"));
}

void TestXlsx::workbookFilterRange_data()
{
    QTest::addColumn<bool>("header");
    QTest::addColumn<int>("articles");
    QTest::addColumn<int>("cols");
    QTest::addColumn<QByteArray>("definedName");
    QTest::newRow("header, 2 articles") << true << 2 << 6 << QByteArray("$A$1:$F$3");
    QTest::newRow("header, none") << true << 0 << 6 << QByteArray("$A$1:$F$1");
    // 28 columns end at AB (26 + 2); one article under the header ends at row 2.
    QTest::newRow("28 columns") << true << 1 << 28 << QByteArray("$A$1:$AB$2");
    // Without a header the workbook has no defined name at all.
    QTest::newRow("no header") << false << 2 << 6 << QByteArray();
}

void TestXlsx::workbookFilterRange()
{
    QFETCH(bool, header);
    QFETCH(int, articles);
    QFETCH(int, cols);
    QFETCH(QByteArray, definedName);
    TDnCatalog cat;
    for (int i = 0; i < articles; ++i)
        AddArticle(cat, QString::number(i));
    TCsvOptions o = XlsxOptions(header, lmJoin);
    // Every column is the article number; only the count of columns matters for the range.
    o.Cols.assign(size_t(cols), dcArtNr);
    const QByteArray wb = WorkbookParts(cat, ArticleList(cat), o, kStamp)[3].Data;
    if (definedName.isEmpty())
        QVERIFY(!wb.contains("definedName"));
    else
        QVERIFY2(wb.contains(">Artikel!" + definedName +
                             "</definedName></definedNames>"
                             "</workbook>"),
                 wb.constData());
}

void TestXlsx::worksheet_data()
{
    QTest::addColumn<bool>("header");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("perUnit");
    QTest::addColumn<bool>("articles");
    QTest::addColumn<QByteArray>("expected");

    // This row shows the second article in every case that has articles: its number and PE 1, with
    // no cells for the gaps.
    const QByteArray row3 = "<row r=\"3\">" + TextCell("A3", "0815") + "<c r=\"C3\"><v>1</v></c>";
    QTest::newRow("header, line breaks")
        << true << int(lmLineBreaks) << false << true
        << SheetHead("A1:F3", true) + HeaderRow("Listenpreis") + "<row r=\"2\">" +
               TextCell("A2", "4711") + TextCell("B2", "Rohr &lt;1/2&quot;&gt; &amp; 'x'") +
               "<c r=\"C2\"><v>100</v></c><c r=\"D2\" s=\"2\"><v>1.234</v></c>" +
               TextCell("E2", "10.00 %") + TextCell("F2", "Zeile 1\nZeile 2", " s=\"3\"") +
               "</row>" + row3 + "</row></sheetData><autoFilter ref=\"A1:F3\"/>" + kMargins;
    QTest::newRow("header, per unit")
        << true << int(lmJoin) << true << true
        << SheetHead("A1:F3", true) + HeaderRow("Listenpreis je ME") + "<row r=\"2\">" +
               TextCell("A2", "4711") + TextCell("B2", "Rohr &lt;1/2&quot;&gt; &amp; 'x'") +
               "<c r=\"C2\"><v>1</v></c><c r=\"D2\" s=\"2\"><v>0.0123</v></c>" +
               TextCell("E2", "10.00 %") + TextCell("F2", "Zeile 1 Zeile 2") + "</row>" + row3 +
               "</row></sheetData><autoFilter ref=\"A1:F3\"/>" + kMargins;
    // Without a header the articles start at row 1, and the sheet has neither a frozen pane nor an
    // autoFilter.
    QTest::newRow("no header: rows from 1, no pane, no filter")
        << false << int(lmJoin) << false << true
        << SheetHead("A1:F2", false) + "<row r=\"1\">" + TextCell("A1", "4711") +
               TextCell("B1", "Rohr &lt;1/2&quot;&gt; &amp; 'x'") +
               "<c r=\"C1\"><v>100</v></c><c r=\"D1\" s=\"2\"><v>1.234</v></c>" +
               TextCell("E1", "10.00 %") + TextCell("F1", "Zeile 1 Zeile 2") + "</row>" +
               "<row r=\"2\">" + TextCell("A2", "0815") +
               "<c r=\"C2\"><v>1</v></c></row></sheetData>" + kMargins;
    QTest::newRow("header, no articles")
        << true << int(lmJoin) << false << false
        << SheetHead("A1:F1", true) + HeaderRow("Listenpreis") +
               "</sheetData><autoFilter ref=\"A1:F1\"/>" + kMargins;
    // Even with no rows at all, the dimension stays A1:F1.
    QTest::newRow("no header, no articles")
        << false << int(lmJoin) << false << false
        << SheetHead("A1:F1", false) + "</sheetData>" + kMargins;
}

void TestXlsx::worksheet()
{
    QFETCH(bool, header);
    QFETCH(int, mode);
    QFETCH(bool, perUnit);
    QFETCH(bool, articles);
    QFETCH(QByteArray, expected);
    TDnCatalog cat;
    BuildXlsxCatalog(cat);
    const std::vector<TDnArticle *> list =
        articles ? ArticleList(cat) : std::vector<TDnArticle *>{};
    const auto parts =
        WorkbookParts(cat, list, XlsxOptions(header, TLangtextMode(mode), perUnit), kStamp);
    QCOMPARE(parts[6].Data, expected);
}

void TestXlsx::allColumnsWidthsAndLetters()
{
    TDnCatalog cat;
    BuildSampleCatalog(cat);
    TCsvOptions o = XlsxOptions(true, lmJoin);
    o.Cols = AllColumns();
    const QByteArray sheet =
        WorkbookParts(cat, {cat.Articles[0].get(), cat.Articles[6].get()}, o, kStamp)[6].Data;

    // One width per column, in AllColumns order.
    const char *widths[DnColCount] = {
        "18.5", "40.0", "40.0", "66.2", "80.0", "80.0", "8.0",  "9.2",  "8.0",  "14.8",
        "14.8", "14.8", "23.1", "11.7", "24.6", "16.9", "16.3", "8.6",  "27.7", "8.6",
        "30.8", "21.5", "18.5", "21.5", "21.5", "21.5", "13.8", "18.5", "13.8", "18.5",
        "12.3", "12.3", "15.4", "10.8", "15.4", "21.5", "16.9", "10.8"};
    QByteArray cols = "<cols>";
    for (int i = 0; i < DnColCount; ++i)
        cols += "<col min=\"" + QByteArray::number(i + 1) + "\" max=\"" +
                QByteArray::number(i + 1) + "\" width=\"" + widths[i] + "\" customWidth=\"1\"/>";
    cols += "</cols>";
    QVERIFY2(sheet.contains(cols), sheet.left(4000).constData());

    // AL is column 38 (26 + 12), matching the 38 widths above.
    QVERIFY(sheet.contains("<dimension ref=\"A1:AL3\"/>"));
    QVERIFY(
        sheet.contains("<c r=\"AA1\" s=\"1\" t=\"inlineStr\"><is><t>Kürzel Alternativ-Nr.</t>"));
    QVERIFY(sheet.contains("<c r=\"AL1\" s=\"1\" t=\"inlineStr\"><is><t>Textkennzeichen</t>"));
    QVERIFY(sheet.contains(TextCell("AL2", "0")));
    // Number cells: PE without style, the four prices with the price style; discounts are text.
    QVERIFY(sheet.contains("<c r=\"I2\"><v>100</v></c><c r=\"J2\" s=\"2\"><v>1234.50</v></c>"
                           "<c r=\"K2\" s=\"2\"><v>999.99</v></c>"
                           "<c r=\"L2\" s=\"2\"><v>1500.00</v></c>"));
    QVERIFY(
        sheet.contains(TextCell("P2", "10.00 % / 5.00 %") + "<c r=\"Q2\" s=\"2\"><v>999.99</v>"));
    QVERIFY(sheet.contains(TextCell("X2", "Hersteller &amp; Söhne")));
    // The empty article: only its number and its price unit.
    QVERIFY(sheet.contains("<row r=\"3\">" + TextCell("A3", "LEER") +
                           "<c r=\"I3\"><v>1</v></c></row></sheetData>"));
}

void TestXlsx::zipContainer()
{
    TDnCatalog cat;
    BuildXlsxCatalog(cat);
    const QByteArray zip = BuildXlsx(cat, ArticleList(cat), XlsxOptions(true, lmJoin), kStamp);
    QVERIFY(zip.startsWith("PK\x03\x04"));
    QString error;
    const auto entries = ReadZip(zip, error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(entries.size(), size_t(7));
    for (const TZipEntry &e : entries)
        QCOMPARE(e.Method, int(ZIP_CM_DEFLATE));
    // The built parts serve as the reference for the file written below.
    const auto parts = WorkbookParts(cat, ArticleList(cat), XlsxOptions(true, lmJoin), kStamp);

    // The written file holds the same package.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Katalog.xlsx"_s);
    // WriteXlsx is given no creation time, so only the sheet, part 6, is compared with the built
    // package.
    WriteXlsx(cat, ArticleList(cat), path, XlsxOptions(true, lmJoin));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const auto written = ReadZip(f.readAll(), error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(written.size(), size_t(7));
    QCOMPARE(written[6].Data, parts[6].Data);
}

void TestXlsx::largeSheetRoundTrips()
{
    // Many deflate blocks, deflated in parallel and joined: libzip must inflate the one stream
    // and find the combined CRC right.
    TDnCatalog cat;
    // 40000 articles with umlauts and a four-byte character make a sheet of several megabytes.
    for (int i = 0; i < 40000; ++i) {
        TDnArticle &a = AddArticle(cat, u"ART-%1"_s.arg(i));
        a.Kurztext1 =
            u"Kurztext %1 mit Umlauten äöü und \U0001F600 %2"_s.arg(i).arg(i * 7919 % 10007);
        a.Listenpreis = i * 0.37;
        a.HasListe = true;
    }
    TCsvOptions o = XlsxOptions(true, lmJoin);
    o.Cols = {dcArtNr, dcKurztext1, dcListenpreis, dcPE};
    const QByteArray zip = BuildXlsx(cat, ArticleList(cat), o, kStamp);
    QString error;
    const auto entries = ReadZip(zip, error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(entries.size(), size_t(7));
    const QByteArray &sheet = entries[6].Data;
    // The sheet must exceed 4 MiB (4 * 1024 * 1024 bytes) and end with its closing tag.
    QVERIFY(sheet.size() > 4 * 1024 * 1024);
    QVERIFY(sheet.endsWith("</worksheet>"));
    // Compression still works across the block joins.
    QVERIFY(zip.size() < sheet.size() / 5);
}

void TestXlsx::writtenSheetEqualsBuiltSheet()
{
    // The file's sheet is built and deflated in chunks on several threads; its rows must come
    // in order, every one once, and the file must hold what the workbook builder gives.
    TDnCatalog cat;
    for (int i = 0; i < 30000; ++i) {
        TDnArticle &a = AddArticle(cat, u"N%1"_s.arg(i));
        a.Kurztext1 = u"Kurztext <%1> & mehr"_s.arg(i);
        // Articles alternate PE 1 and 100, every fourth one lacks a net price and every 13th has a
        // long text, so rows differ in their cells.
        a.PE = i % 2 ? 1 : 100;
        a.Nettopreis = i * 0.01;
        a.HasNetto = i % 4 != 0;
        if (i % 13 == 0)
            SetLangtext(cat, a, u"L%1"_s.arg(i), {u"Zeile\r"_s, u"%1"_s.arg(i)});
    }
    TCsvOptions o = XlsxOptions(true, lmLineBreaks);
    o.Cols = {dcArtNr, dcKurztext1, dcPE, dcNettopreis, dcLangtext};
    QTemporaryDir dir;
    const QString path = dir.filePath(u"gross.xlsx"_s);
    WriteXlsx(cat, ArticleList(cat), path, o);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QString error;
    const auto entries = ReadZip(f.readAll(), error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(entries.size(), size_t(7));
    // The sheet does not depend on the stamp, so kStamp can stand for the file's own time.
    const QByteArray built = WorkbookParts(cat, ArticleList(cat), o, kStamp)[6].Data;
    QCOMPARE(entries[6].Name, u"xl/worksheets/sheet1.xml"_s);
    QCOMPARE(entries[6].Data.size(), built.size());
    QVERIFY(entries[6].Data == built);
    qsizetype at = 0;
    // Rows 1 to 30001 are the header plus 30000 articles. Each tag must appear after the previous
    // one, which proves order with no gaps or repeats.
    for (int row = 1; row <= 30001; ++row) {
        const QByteArray tag = "<row r=\"" + QByteArray::number(row) + "\">";
        const qsizetype found = built.indexOf(tag, at);
        QVERIFY2(found >= at, tag.constData());
        at = found + tag.size();
    }
    QVERIFY(!built.contains("<row r=\"30002\">"));
}

void TestXlsx::refusesWithoutColumns()
{
    TDnCatalog cat;
    BuildXlsxCatalog(cat);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"alt.xlsx"_s);
    // WriteOldFile leaves known old content at the target.
    QVERIFY(WriteOldFile(path, QByteArray("alter Inhalt")));
    TCsvOptions o = TCsvOptions::Default(); // no columns
    try {
        ExportArticles(cat, ArticleList(cat), path, o);
        QFAIL("no error");
    } catch (const EDnError &e) {
        QCOMPARE(e.Message(), u"Keine Spalten ausgewählt."_s);
    }
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The refused export must leave the old file exactly as it was.
    QCOMPARE(f.readAll(), QByteArray("alter Inhalt"));
}

void TestXlsx::refusesTooManyRows_data()
{
    QTest::addColumn<bool>("header");
    QTest::addColumn<int>("articles");
    QTest::addColumn<QString>("message");
    // Sheets hold 1048576 rows. With a header one row is taken, so 1048576 articles already exceed
    // the allowed 1048575.
    QTest::newRow("header row plus the most rows")
        << true << 1048576
        << u"Zu viele Artikel für eine Excel-Tabelle (1048576, höchstens 1048575). Bitte filtern "
           u"oder als CSV exportieren."_s;
    QTest::newRow("without header")
        << false << 1048577
        << u"Zu viele Artikel für eine Excel-Tabelle (1048577, höchstens 1048576). Bitte filtern "
           u"oder als CSV exportieren."_s;
}

void TestXlsx::refusesTooManyRows()
{
    QFETCH(bool, header);
    QFETCH(int, articles);
    QFETCH(QString, message);
    TDnCatalog cat;
    TDnArticle &a = AddArticle(cat, u"1"_s);
    // The refusal depends only on the count, so one article pointer repeated is enough.
    const std::vector<TDnArticle *> list(size_t(articles), &a);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"alt.xlsx"_s);
    QVERIFY(WriteOldFile(path, QByteArray("alter Inhalt")));
    TCsvOptions o = XlsxOptions(header, lmJoin);
    try {
        WriteXlsx(cat, list, path, o);
        QFAIL("no error");
    } catch (const EDnError &e) {
        QCOMPARE(e.Message(), message);
    }
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("alter Inhalt"));
}

void TestXlsx::replacesExistingFile()
{
    TDnCatalog cat;
    BuildXlsxCatalog(cat);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"alt.xlsx"_s);
    // The old file is larger than the new one, so a smaller size without X runs shows the file was
    // replaced, not overwritten in place.
    QVERIFY(WriteOldFile(path, QByteArray(200000, 'X')));
    WriteXlsx(cat, ArticleList(cat), path, XlsxOptions(true, lmJoin));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.size() < 200000);
    QVERIFY(!bytes.contains("XXXX"));
    QString error;
    QCOMPARE(ReadZip(bytes, error).size(), size_t(7));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Only the target remains in the folder; no temporary file is left next to it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"alt.xlsx"_s});
}

void TestXlsx::openpyxlReadsTheWorkbook()
{
    const QString python = FindPythonWithOpenpyxl();
    if (python.isEmpty())
        QSKIP("python3 with openpyxl not found (Debian package python3-openpyxl): the workbook "
              "is not checked by an independent reader");

    TDnCatalog cat;
    BuildXlsxCatalog(cat);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Katalog.xlsx"_s);
    WriteXlsx(cat, ArticleList(cat), path, XlsxOptions(true, lmLineBreaks));

    // The script prints one JSON object holding what openpyxl reads back: sheet names, pane,
    // filter, values, cell types, styles, widths and properties.
    const QString script = uR"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.active
cell = lambda ref: ws[ref]
print(json.dumps({
  "sheets": wb.sheetnames,
  "freeze": ws.freeze_panes,
  "filter": ws.auto_filter.ref,
  "dims": ws.dimensions,
  "values": [[c.value for c in row] for row in ws.iter_rows()],
  "types": [[c.data_type for c in row] for row in ws.iter_rows()],
  "priceFormat": cell("D2").number_format,
  "peFormat": cell("C2").number_format,
  "headerBold": bool(cell("A1").font.b),
  "headerFill": cell("A1").fill.fgColor.rgb,
  "dataBold": bool(cell("A2").font.b),
  "wrap": bool(cell("F2").alignment.wrap_text),
  "vertical": cell("F2").alignment.vertical,
  "widthA": ws.column_dimensions["A"].width,
  "widthF": ws.column_dimensions["F"].width,
  "title": wb.properties.title,
  "creator": wb.properties.creator,
}))
)"_s;
    QProcess p;
    p.start(python, {u"-c"_s, script, path});
    // Reading the workbook may take up to 60 s before the test fails.
    QVERIFY(p.waitForFinished(60000));
    const QByteArray err = p.readAllStandardError();
    QVERIFY2(p.exitCode() == 0, err.constData());
    QJsonParseError jerr;
    const QJsonObject r = QJsonDocument::fromJson(p.readAllStandardOutput(), &jerr).object();
    QVERIFY2(jerr.error == QJsonParseError::NoError, qPrintable(jerr.errorString()));

    QCOMPARE(r[u"sheets"_s].toArray(), QJsonArray{u"Artikel"_s});
    QCOMPARE(r[u"freeze"_s].toString(), u"A2"_s);
    QCOMPARE(r[u"filter"_s].toString(), u"A1:F3"_s);
    QCOMPARE(r[u"dims"_s].toString(), u"A1:F3"_s);
    const QJsonArray values = r[u"values"_s].toArray();
    QCOMPARE(values.size(), 3);
    QCOMPARE(values[0].toArray(),
             (QJsonArray{u"Artikelnummer"_s, u"Kurztext 1"_s, u"Preiseinheit"_s, u"Listenpreis"_s,
                         u"Rabatt"_s, u"Langtext"_s}));
    QCOMPARE(values[1].toArray(), (QJsonArray{u"4711"_s, u"Rohr <1/2\"> & 'x'"_s, 100, 1.234,
                                              u"10.00 %"_s, u"Zeile 1\nZeile 2"_s}));
    // Gaps come back as null: the second article has only its number and PE.
    QCOMPARE(values[2].toArray(), (QJsonArray{u"0815"_s, QJsonValue::Null, 1, QJsonValue::Null,
                                              QJsonValue::Null, QJsonValue::Null}));
    // In openpyxl, s marks a text cell and n a number cell.
    QCOMPARE(r[u"types"_s].toArray()[1].toArray(),
             (QJsonArray{u"s"_s, u"s"_s, u"n"_s, u"n"_s, u"s"_s, u"s"_s}));
    QCOMPARE(r[u"priceFormat"_s].toString(), u"#,##0.00##"_s);
    // Column C has no style of its own, so its format is General.
    QCOMPARE(r[u"peFormat"_s].toString(), u"General"_s);
    QVERIFY(r[u"headerBold"_s].toBool());
    QCOMPARE(r[u"headerFill"_s].toString(), u"FFE7E6E6"_s);
    QVERIFY(!r[u"dataBold"_s].toBool());
    QVERIFY(r[u"wrap"_s].toBool());
    QCOMPARE(r[u"vertical"_s].toString(), u"top"_s);
    QCOMPARE(r[u"widthA"_s].toDouble(), 18.5);
    QCOMPARE(r[u"widthF"_s].toDouble(), 80.0);
    QCOMPARE(r[u"title"_s].toString(), u"DATANORM Müller & Co 31.01.2025"_s);
    QCOMPARE(r[u"creator"_s].toString(), u"QUELVO"_s);
}

QTEST_APPLESS_MAIN(TestXlsx)
#include "tst_xlsx.moc"
