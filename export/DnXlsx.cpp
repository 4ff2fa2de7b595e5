// XLSX export: a minimal SpreadsheetML package with one sheet "Artikel", inline strings, no
// shared-strings part. The sheet is built as UTF-8 bytes in chunks of rows and deflated in
// parallel pieces that join into one stream.
#include "export/DnXlsx.h"

#include "catalog/DnText.h"
#include "export/DnWriter.h"
#include "export/DnZip.h"

#include <algorithm>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr char kXmlDecl[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
constexpr char kNsMain[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr char kNsRel[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr char kNsPkgRel[] = "http://schemas.openxmlformats.org/package/2006/relationships";

// Excel's limit for one cell's text.
constexpr qsizetype kMaxCellText = 32767;

// Writes v in decimal straight into the byte array: digits are collected least significant first
// in tmp, which has room for the 20 digits of the largest 64-bit value, then appended in reverse.
// The do-while makes 0 come out as "0".
void AppendUInt(QByteArray &out, std::uint64_t v)
{
    char tmp[24];
    int len = 0;
    do {
        tmp[len++] = char('0' + v % 10);
        v /= 10;
    } while (v != 0);
    for (int i = len - 1; i >= 0; --i)
        out.append(tmp[i]);
}

// Gives a content type to every part SmallParts and BuildXlsx store. The two .rels parts go
// through the rels default, the other five through overrides by path, so each override must name
// exactly the path under which the part is added.
QByteArray ContentTypes()
{
    QByteArray x = kXmlDecl;
    x += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" "
         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" "
         "ContentType=\"application/"
         "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
         "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
         "ContentType=\"application/"
         "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
         "<Override PartName=\"/xl/styles.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
         "<Override PartName=\"/docProps/core.xml\" "
         "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
         "</Types>";
    return x;
}

QByteArray PackageRels()
{
    QByteArray x = kXmlDecl;
    x += "<Relationships xmlns=\"";
    x += kNsPkgRel;
    x += "\"><Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
         "officeDocument\" "
         "Target=\"xl/workbook.xml\"/>"
         "<Relationship Id=\"rId2\" "
         "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/"
         "core-properties\" "
         "Target=\"docProps/core.xml\"/></Relationships>";
    return x;
}

// Lieferant and Datum go through AppendXmlText, so markup characters in them stay text. The
// creation time is written in UTC with a Z suffix, in the W3CDTF form named by xsi:type.
QByteArray CoreProps(const TDnCatalog &cat, const QDateTime &createdUtc)
{
    QByteArray x = kXmlDecl;
    x += "<cp:coreProperties "
         "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
         "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
         "xmlns:dcterms=\"http://purl.org/dc/terms/\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><dc:title>";
    AppendXmlText(x, QString(u"DATANORM "_s + cat.Lieferant + u' ' + cat.Datum));
    x += "</dc:title><dc:creator>QUELVO</dc:creator>"
         "<dcterms:created xsi:type=\"dcterms:W3CDTF\">";
    // The format yields only ASCII digits and separators, so toLatin1 loses nothing.
    x += createdUtc.toUTC().toString(u"yyyy-MM-dd'T'HH:mm:ss'Z'"_s).toLatin1();
    x += "</dcterms:created></cp:coreProperties>";
    return x;
}

// r:id rId1 must match the worksheet relationship in WorkbookRels. With a header, the hidden
// _xlnm._FilterDatabase name repeats the autofilter range SheetTail writes; with 3 columns and 10
// articles it reads Artikel!$A$1:$C$11.
QByteArray Workbook(bool header, const QByteArray &lastCol, int lastRow)
{
    QByteArray x = kXmlDecl;
    x += "<workbook xmlns=\"";
    x += kNsMain;
    x += "\" xmlns:r=\"";
    x += kNsRel;
    x += "\"><bookViews><workbookView/></bookViews>"
         "<sheets><sheet name=\"Artikel\" sheetId=\"1\" r:id=\"rId1\"/></sheets>";
    if (header) {
        x += "<definedNames><definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"0\" "
             "hidden=\"1\">Artikel!$A$1:$";
        x += lastCol;
        x += '$';
        AppendUInt(x, std::uint64_t(lastRow));
        x += "</definedName></definedNames>";
    }
    x += "</workbook>";
    return x;
}

// rId1 is the id the sheet element in Workbook refers to; rId2 brings in the styles whose cellXfs
// indices the sheet cells use.
QByteArray WorkbookRels()
{
    QByteArray x = kXmlDecl;
    x += "<Relationships xmlns=\"";
    x += kNsPkgRel;
    x += "\"><Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
         "Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId2\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
         "Target=\"styles.xml\"/></Relationships>";
    return x;
}

// The cellXfs order fixes the s= values the sheet writes: 0 plain, 1 bold on the grey fill for
// captions, 2 number format 164 for prices, 3 top-aligned and wrapped for long texts. Reordering
// them changes every cell that uses them. The grey fill is third because the first two fills are
// the reserved none and gray125 patterns.
QByteArray Styles()
{
    QByteArray x = kXmlDecl;
    x += "<styleSheet xmlns=\"";
    x += kNsMain;
    x += "\">"
         "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"#,##0.00##\"/></numFmts>"
         "<fonts count=\"2\">"
         "<font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
         "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
         "</fonts>"
         "<fills count=\"3\">"
         "<fill><patternFill patternType=\"none\"/></fill>"
         "<fill><patternFill patternType=\"gray125\"/></fill>"
         "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFE7E6E6\"/>"
         "<bgColor indexed=\"64\"/></patternFill></fill>"
         "</fills>"
         "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
         "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
         "</cellStyleXfs>"
         "<cellXfs count=\"4\">"
         "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
         "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"2\" borderId=\"0\" xfId=\"0\" applyFont=\"1\" "
         "applyFill=\"1\"/>"
         "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
         "applyNumberFormat=\"1\"/>"
         "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
         "applyAlignment=\"1\"><alignment vertical=\"top\" wrapText=\"1\"/></xf>"
         "</cellXfs>"
         "<cellStyles count=\"1\"><cellStyle name=\"Standard\" xfId=\"0\" builtinId=\"0\"/>"
         "</cellStyles>"
         "</styleSheet>";
    return x;
}

// What a sheet column needs per cell, worked out once.
struct TSheetCol
{
    TDnCol Col;
    QByteArray CellStart; // <c r="AB
    // Only tells that a value is tried as a number; a value that does not parse is still written
    // as text.
    bool Numeric;
    const char *NumberAttrs; // after the row number of a number cell
    const char *TextAttrs;   // after the row number of a text cell
};

// Everything before the first article row: sheet settings, columns, the header row.
QByteArray SheetHead(const TCsvOptions &opts, const std::vector<TSheetCol> &cols,
                     const QByteArray &range)
{
    const TDnNumberFormat fmt = TDnNumberFormat::Invariant();
    QByteArray x;
    x.reserve(4096 + qsizetype(cols.size()) * 160);
    x += kXmlDecl;
    x += "<worksheet xmlns=\"";
    x += kNsMain;
    x += "\" xmlns:r=\"";
    x += kNsRel;
    // The dimension uses the same A1 range as the defined name and the autofilter.
    x += "\"><dimension ref=\"";
    x += range;
    x += "\"/><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\">";
    // With a header, row 1 is frozen and the selection starts at A2, so the captions stay in view
    // while scrolling.
    if (opts.Header)
        x += "<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"
             "<selection pane=\"bottomLeft\" activeCell=\"A2\" sqref=\"A2\"/>";
    x += "</sheetView></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/><cols>";
    for (size_t i = 0; i < cols.size(); ++i) {
        const TDnCol c = cols[i].Col;
        // Long-text columns get the largest width outright. The others take ColWidth / 6.5,
        // clamped to 8..80: a ColWidth of 130 gives 20.0, and one of 26 gives 4, which is raised
        // to 8.
        double w = (c == dcLangtext || c == dcGesamttext) ? 80.0 : double(ColWidth(c)) / 6.5;
        w = std::min(80.0, std::max(8.0, w));
        x += "<col min=\"";
        // Column numbers in col elements are one-based.
        AppendUInt(x, i + 1);
        x += "\" max=\"";
        AppendUInt(x, i + 1);
        x += "\" width=\"";
        x += FormatNumber(w, npFixed1, fmt).toLatin1();
        x += "\" customWidth=\"1\"/>";
    }
    x += "</cols><sheetData>";

    if (opts.Header) {
        x += "<row r=\"1\">";
        for (const TSheetCol &sc : cols) {
            x += sc.CellStart;
            // Completes the r attribute that CellStart opened with row 1 and gives the caption
            // style 1 as an inline string.
            x += "1\" s=\"1\" t=\"inlineStr\"><is><t>";
            AppendXmlText(x, ExportCaption(sc.Col, opts.PricePerUnit));
            x += "</t></is></c>";
        }
        x += "</row>";
    }
    return x;
}

// The rows of articles[from, end).
void AppendSheetRows(QByteArray &x, TDnCatalog &cat, const std::vector<TDnArticle *> &articles,
                     size_t from, size_t end, const TCsvOptions &opts,
                     const std::vector<TSheetCol> &cols)
{
    const TDnNumberFormat fmt = TDnNumberFormat::Invariant();
    // The 64 bytes per cell are only a guess for reserving; the array grows past it when needed.
    x.reserve(x.size() + qsizetype(end - from) * qsizetype(cols.size()) * 64);
    char rowText[24];
    for (size_t i = from; i < end; ++i) {
        // Article i lands in sheet row i + 2 with a header and i + 1 without, so article 0 sits
        // just below the captions.
        const std::uint64_t row = i + (opts.Header ? 2 : 1);
        int rowLen = 0;
        // The row number's digits are made once per row and reused in every cell reference. row is
        // at least 1, so the loop always writes at least one digit.
        for (std::uint64_t v = row; v != 0; v /= 10)
            rowText[rowLen++] = char('0' + v % 10);
        std::reverse(rowText, rowText + rowLen);

        x += "<row r=\"";
        x.append(rowText, rowLen);
        x += "\">";
        for (const TSheetCol &sc : cols) {
            const QString value =
                CellValue(cat, *articles[i], sc.Col, fmt, opts.PricePerUnit, opts.LangMode);
            // An empty value gets no c element at all, which a reader shows as an empty cell; the
            // row element itself is still written.
            if (value.isEmpty())
                continue;
            x += sc.CellStart;
            x.append(rowText, rowLen);
            double number = 0;
            // ParseDecimal only decides the cell type; the parsed number is dropped and the
            // value's own text goes into v unchanged. A numeric column's value that does not parse
            // falls back to an inline string.
            if (sc.Numeric && ParseDecimal(value, number)) {
                x += sc.NumberAttrs;
                AppendUtf8(x, value);
                x += "</v></c>";
            } else {
                x += sc.TextAttrs;
                AppendXmlText(x, value);
                x += "</t></is></c>";
            }
        }
        x += "</row>";
    }
}

QByteArray SheetTail(const TCsvOptions &opts, const QByteArray &range)
{
    // The sheet ends here; all rows lie in the pieces before it.
    QByteArray x = "</sheetData>";
    // The autoFilter exists only with a header, matching the defined name Workbook writes under
    // the same condition.
    if (opts.Header) {
        x += "<autoFilter ref=\"";
        x += range;
        x += "\"/>";
    }
    x += "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.78\" bottom=\"0.78\" header=\"0.3\" "
         "footer=\"0.3\"/></worksheet>";
    return x;
}

// The sheet's columns and extent, which the small parts and the sheet both use.
struct TWorkbookPlan
{
    std::vector<TSheetCol> Cols;
    QByteArray LastCol;
    // Counts the header row and is never below 1.
    int LastRow = 1;
    QByteArray Range;
};

TWorkbookPlan PlanWorkbook(const std::vector<TDnArticle *> &articles, const TCsvOptions &opts)
{
    if (opts.Cols.empty())
        throw EDnError(u"Keine Spalten ausgewählt."_s);
    const int headerRows = opts.Header ? 1 : 0;
    // With a header, at most XlsxMaxRows - 1 = 1048575 articles fit. One more throws here, before
    // any part is built.
    if (articles.size() > size_t(XlsxMaxRows - headerRows))
        throw EDnError(u"Zu viele Artikel für eine Excel-Tabelle (%1, höchstens %2). Bitte "
                       u"filtern oder als CSV exportieren."_s.arg(articles.size())
                           .arg(XlsxMaxRows - headerRows));

    TWorkbookPlan plan;
    // Rabatt is among NumericCols but is written as text in the sheet.
    const TDnCols numericSheetCols = NumericCols - TDnCols{dcRabatt};
    const bool wrapLong = opts.LangMode == lmLineBreaks;
    plan.Cols.reserve(opts.Cols.size());
    for (size_t i = 0; i < opts.Cols.size(); ++i) {
        const TDnCol c = opts.Cols[i];
        TSheetCol sc;
        sc.Col = c;
        // The third column (i = 2) gives <c r="C; the row number and the attributes follow per
        // cell.
        sc.CellStart = "<c r=\"" + ColLetter(int(i)).toLatin1();
        sc.Numeric = numericSheetCols.Has(c);
        // Price columns get style 2 with number format 164; other numbers get no style.
        sc.NumberAttrs = PriceCols.Has(c) ? "\" s=\"2\"><v>" : "\"><v>";
        // Style 3 (wrapped, top-aligned) applies only to Langtext and Gesamttext, and only in
        // lmLineBreaks mode. xml:space="preserve" keeps leading and trailing spaces of every text
        // cell.
        sc.TextAttrs = wrapLong && (c == dcLangtext || c == dcGesamttext)
                           ? "\" s=\"3\" t=\"inlineStr\"><is><t xml:space=\"preserve\">"
                           : "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">";
        plan.Cols.push_back(std::move(sc));
    }
    plan.LastCol = ColLetter(int(opts.Cols.size()) - 1).toLatin1();
    // With no articles and no header this stays 1, so the range still names a real row.
    plan.LastRow = std::max(1, headerRows + int(articles.size()));
    // For 3 columns, a header and 10 articles the range is A1:C11.
    plan.Range = "A1:" + plan.LastCol;
    AppendUInt(plan.Range, std::uint64_t(plan.LastRow));
    return plan;
}

// Parts 1 to 6, which are small and do not depend on the articles' values, deflated.
std::vector<TZipItem> SmallParts(const TDnCatalog &cat, const TCsvOptions &opts,
                                 const TWorkbookPlan &plan, const QDateTime &createdUtc)
{
    std::vector<TZipItem> items;
    // Room for the six small parts plus the sheet that BuildXlsx appends.
    items.reserve(7);
    const auto add = [&items](const QString &name, const QByteArray &data) {
        // Each small part goes through DeflateParallel, which makes a single piece for anything
        // under 1 MiB.
        items.push_back({name, DeflateParallel(data)});
    };
    add(u"[Content_Types].xml"_s, ContentTypes());
    add(u"_rels/.rels"_s, PackageRels());
    add(u"docProps/core.xml"_s, CoreProps(cat, createdUtc));
    add(u"xl/workbook.xml"_s, Workbook(opts.Header, plan.LastCol, plan.LastRow));
    add(u"xl/_rels/workbook.xml.rels"_s, WorkbookRels());
    add(u"xl/styles.xml"_s, Styles());
    return items;
}

const QString kSheetName = u"xl/worksheets/sheet1.xml"_s;

} // namespace

// Bijective base 26: n is decremented before each digit. Index 26 gives n = 27, then 26 % 26 → A
// and n = 1, then 0 → A, giving AA. qint64 keeps index + 1 from overflowing at the largest int.
QString ColLetter(int index)
{
    if (index < 0)
        return QString();
    QString s;
    for (qint64 n = qint64(index) + 1; n > 0; n /= 26) {
        --n;
        s.prepend(QChar(char16_t(u'A' + n % 26)));
    }
    return s;
}

void AppendXmlText(QByteArray &out, QStringView text)
{
    // The cut counts UTF-16 units before escaping. If units 32766 and 32767 form a surrogate pair,
    // the cut moves to 32766 so the pair is not split.
    if (text.size() > kMaxCellText) {
        qsizetype cut = kMaxCellText;
        if (text[cut - 1].isHighSurrogate() && text[cut].isLowSurrogate())
            --cut;
        text = text.left(cut);
    }
    // Copies an entity and returns its end; AppendUtf8With reserved six bytes per unit, so the
    // longest entity always fits.
    const auto put = [](unsigned char *d, const char *lit, size_t len) {
        std::memcpy(d, lit, len);
        return d + len;
    };
    // "&quot;" is the longest form of one code unit.
    AppendUtf8With<6>(
        out, text,
        [&put](unsigned char *d, char16_t c) {
            switch (c) {
            case u'&':
                return put(d, "&amp;", 5);
            case u'<':
                return put(d, "&lt;", 4);
            case u'>':
                return put(d, "&gt;", 4);
            case u'"':
                return put(d, "&quot;", 6);
            default:
                // Control characters other than tab and line feed are not allowed in XML.
                if (c >= 0x20 || c == u'\t' || c == u'\n')
                    *d++ = static_cast<unsigned char>(c);
                return d;
            }
        },
        [](char16_t c) { return c < 0xFFFE; });
}

QByteArray BuildXlsx(TDnCatalog &cat, const std::vector<TDnArticle *> &articles,
                     const TCsvOptions &opts, const QDateTime &createdUtc)
{
    // The plan throws on empty columns or too many articles before any part is built.
    const TWorkbookPlan plan = PlanWorkbook(articles, opts);
    std::vector<TZipItem> items = SmallParts(cat, opts, plan, createdUtc);

    // The sheet never exists whole: each chunk of rows is built and deflated on its own, and
    // the pieces join into one stream (head first, tail last).
    const bool parallel = PrepareParallelCells(cat, articles, opts.Cols);
    // Gives one piece per row chunk plus head and tail: 20000 articles in 3 chunks of 8192 give 5
    // pieces.
    const qsizetype pieces = ExportChunks(articles.size()) + 2;
    const auto sheetPiece = [&](qsizetype i, QByteArray &xml, QByteArrayView &data,
                                QByteArrayView &) {
        if (i == 0) {
            xml = SheetHead(opts, plan.Cols, plan.Range);
        } else if (i == pieces - 1) {
            xml = SheetTail(opts, plan.Range);
        } else {
            // Piece i holds chunk i - 1, so piece 2 holds articles 8192 to 16383, and the last
            // chunk is cut at the list's end.
            const size_t from = size_t(i - 1) * size_t(ExportChunkRows);
            AppendSheetRows(xml, cat, articles, from,
                            std::min(articles.size(), from + size_t(ExportChunkRows)), opts,
                            plan.Cols);
        }
        // data views the scratch bytes that DeflatePieces keeps alive for this piece. The
        // dictionary argument stays empty, so each sheet piece is deflated without a preset
        // dictionary.
        data = xml;
    };
    // When PrepareParallelCells says no, the pieces are built and deflated in order on this
    // thread.
    items.push_back({kSheetName, DeflatePieces(pieces, sheetPiece, parallel)});
    return AssembleZip(items, createdUtc);
}

void WriteXlsx(TDnCatalog &cat, const std::vector<TDnArticle *> &articles, const QString &fileName,
               const TCsvOptions &opts)
{
    // The current time becomes both the created property and the ZIP time stamps.
    SaveFileAtomically(fileName, BuildXlsx(cat, articles, opts, QDateTime::currentDateTimeUtc()));
}
