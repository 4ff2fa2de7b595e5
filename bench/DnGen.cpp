/*
 * Writes deterministic DATANORM deliveries for the benchmarks. A TVocab of CP850-encoded words and
 * a fixed-seed TRandom feed WriteDn5 or WriteDn4. Each of these writes four files (articles,
 * prices, product groups and discount groups) through TOut, a buffered writer that counts its
 * lines. GenerateDelivery creates the folder and picks the format. BenchDelivery reuses a delivery
 * already present in a folder named after format and count, unless regeneration is requested.
 * Because one random stream is drawn from in a fixed order across a call's files, the same
 * arguments produce the same bytes on every run.
 */
#include "bench/DnGen.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QDir>
#include <QFile>

#include <array>
#include <charconv>
#include <cstdio>
#include <cstdint>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace {

// Real deliveries of this size are mostly CP850; the few umlauts are enough for the code-page
// detection to vote that way. The encoder is the inverse of the reader's decoding table.
QByteArray ToCp850(QStringView s)
{
    // Built once: each byte from 0x80 to 0xFF is decoded with the reader's CP850 table and the
    // result inverted, so this encoding agrees with what the reader decodes.
    static const QHash<char16_t, char> table = [] {
        QByteArray high;
        for (int b = 0x80; b < 0x100; ++b)
            high.append(char(b));
        const QString decoded = DecodeBytes(high, cpDos850);
        QHash<char16_t, char> t;
        for (qsizetype i = 0; i < decoded.size(); ++i)
            t.insert(decoded[i].unicode(), high[i]);
        return t;
    }();
    QByteArray out;
    out.reserve(s.size());
    for (const QChar c : s)
        out += c.unicode() < 0x80 ? char(c.unicode()) : table.value(c.unicode(), '?');
    return out;
}

QList<QByteArray> Cp850List(std::initializer_list<QStringView> items)
{
    QList<QByteArray> out;
    for (const QStringView s : items)
        out.append(ToCp850(s));
    return out;
}

// Deterministic, so every run measures the same delivery.
struct TRandom
{
    // Fixed seed; each Next advances a 64-bit linear congruential step that wraps modulo 2^64 and
    // returns bits 33 to 63, so results lie below 2^31.
    std::uint64_t State = 0x9E3779B97F4A7C15ULL;
    std::uint32_t Next()
    {
        State = State * 6364136223846793005ULL + 1442695040888963407ULL;
        return std::uint32_t(State >> 33);
    }
    // n must be positive; the result lies in [0, n), e.g. Below(13) picks one of the 13 sizes.
    int Below(int n) { return int(Next() % std::uint32_t(n)); }
};

// Buffered writer: records are built in memory and flushed in large blocks.
class TOut
{
public:
    explicit TOut(const QString &path) : FFile(path)
    {
        // Truncate replaces any earlier delivery file of the same name.
        if (!FFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error(("cannot write " + path.toStdString()));
        // The margin above the threshold leaves room for the line that crosses it before EndLine
        // flushes.
        FBuf.reserve(kFlush + 4096);
    }
    // A writer that leaves scope early, for example through an exception, still writes what it has
    // buffered.
    ~TOut() { Close(); }

    TOut &operator<<(const QByteArray &s)
    {
        FBuf.append(s);
        return *this;
    }
    TOut &operator<<(const char *s)
    {
        FBuf.append(s);
        return *this;
    }
    TOut &operator<<(char c)
    {
        FBuf.append(c);
        return *this;
    }
    TOut &Num(std::int64_t v, int width = 0)
    {
        char tmp[24];
        // 24 characters hold any int64 in decimal, including the sign.
        const auto r = std::to_chars(tmp, tmp + sizeof tmp, v);
        // Zeros are added in front up to width, but nothing is cut: Num(7, 2) gives "07", Num(123,
        // 2) gives "123".
        for (int pad = width - int(r.ptr - tmp); pad > 0; --pad)
            FBuf.append('0');
        FBuf.append(tmp, r.ptr - tmp);
        return *this;
    }
    // Price with decimal comma, e.g. 12,50.
    TOut &Price(std::int64_t cents)
    {
        // Price(1250) gives "12,50"; Price(105) gives "1,05", because the cents are padded to two
        // digits.
        Num(cents / 100);
        FBuf.append(',');
        return Num(cents % 100, 2);
    }
    // Ends one record line; counts it for the end record.
    void EndLine()
    {
        // CRLF line ends; the buffer is written out only between records, once it has reached 1
        // MiB.
        FBuf.append("\r\n", 2);
        ++Lines;
        if (FBuf.size() >= kFlush)
            Flush();
    }
    // Writes the end record that announces the line count, and closes the file.
    void EndRecordAndClose()
    {
        *this << "E;";
        Num(Lines + 1);
        EndLine();
        Close();
    }
    void Close()
    {
        // Makes Close idempotent, so the destructor's call after EndRecordAndClose does nothing.
        if (!FFile.isOpen())
            return;
        Flush();
        FFile.close();
    }

    std::int64_t Lines = 0;

private:
    void Flush()
    {
        // A short write throws; the buffer is cleared only after a complete write.
        if (FFile.write(FBuf) != FBuf.size())
            throw std::runtime_error("write failed");
        FBuf.resize(0);
    }
    static constexpr qsizetype kFlush = 1 << 20;
    QFile FFile;
    QByteArray FBuf;
};

struct TVocab
{
    // Each list is encoded once when the vocabulary is built; the writers pick entries by index
    // modulo the list size or through TRandom.
    QList<QByteArray> Nouns = Cp850List(
        {u"Kupferrohr", u"Pressfitting", u"Kugelhahn", u"Übergangsmuffe", u"Mantelleitung",
         u"Schutzkontaktsteckdose", u"Wippschalter", u"Abzweigdose", u"Kabelkanal",
         u"Flanschdichtung", u"Rohrschelle", u"Verschraubung", u"Winkel 90°", u"Reduzierstück",
         u"Leitungsschutzschalter", u"Fehlerstromschutzschalter"});
    QList<QByteArray> Details =
        Cp850List({u"verzinkt", u"Messing vernickelt", u"für Unterputz", u"halogenfrei",
                   u"DVGW-geprüft", u"reinweiß", u"für Trinkwasser", u"Edelstahl 1.4401",
                   u"grau RAL 7035", u"mit Überwurfmutter", u"stoßfest", u"UV-beständig"});
    QList<QByteArray> Sizes =
        Cp850List({u"DN 15", u"DN 20", u"DN 25", u"DN 32", u"15 mm", u"22 mm", u"28 mm",
                   u"3x1,5 mm²", u"5x2,5 mm²", u"16 A", u"40/0,03 A", u"1/2 Zoll", u"3/4 Zoll"});
    QList<QByteArray> Units = Cp850List({u"STK", u"MTR", u"PAK", u"SET", u"KGM", u"ROL"});
    QList<QByteArray> Makers =
        Cp850List({u"Nordmann Armaturen GmbH", u"Elektro Reiß KG", u"Rohrwerk Süd AG",
                   u"Kabelwerk Vössing", u"Haustechnik Möller"});
    QList<QByteArray> TextLines = Cp850List({
        u"Geeignet für Trinkwasser- und Heizungsinstallationen nach DIN EN 1057.",
        u"Die Verbindung ist sofort nach dem Verpressen belastbar und dauerhaft dicht.",
        u"Maximale Betriebstemperatur 110 °C, maximaler Betriebsdruck 16 bar.",
        u"Lieferung in handlichen Einheiten, Oberfläche blank und fettfrei.",
        u"Für den Einbau in Hohlwände und Massivwände, Schutzart IP 20.",
        u"Normgerechte Kennzeichnung auf der Außenseite, Prüfzeichen VDE und ÖVE.",
        u"Bitte beachten Sie die Montageanleitung des Herstellers.",
        u"Zubehör wie Dichtungen und Schrauben ist im Lieferumfang enthalten.",
    });
    QByteArray Supplier = ToCp850(u"Großhandel Weißenbach GmbH & Co. KG");
};

QByteArray ArtNrOf(int i)
{
    char tmp[16];
    tmp[0] = 'Q';
    // ArtNrOf(42) gives "Q10000042"; the offset gives equal-width numbers for all i below
    // 90000000.
    const auto r = std::to_chars(tmp + 1, tmp + sizeof tmp, 10000000 + i);
    return QByteArray(tmp, r.ptr - tmp);
}

// 200 product groups: 20 main groups of 10 groups each; 50 discount groups.
constexpr int kMainGroups = 20, kGroupsPerMain = 10, kDiscountGroups = 50;

void ShortText(TOut &o, const TVocab &v, TRandom &r, int i)
{
    // Draws one random number; the order of draws decides every later random value in the
    // delivery.
    o << v.Nouns[i % v.Nouns.size()] << ' ' << v.Sizes[r.Below(int(v.Sizes.size()))];
}

void WriteDn5(const QString &dir, int articles, QStringList &paths)
{
    const TVocab v;
    // One generator serves all four files in turn, so the prices in DATPREIS.001 depend on how
    // many draws the article file used.
    TRandom r;
    {
        const QString path = dir + u"/DATANORM.001"_s;
        TOut o(path);
        o << "V;050;A;20240131;EUR;Artikelstamm;Preisliste 2024;Weissenbach;" << v.Supplier << ';';
        o.EndLine();
        for (int i = 0; i < articles; ++i) {
            const QByteArray nr = ArtNrOf(i);
            // Every third article gets a long text. Example: i = 47 gives main 7 and group 2,
            // written below as main group "08" and group "0803".
            const bool longText = i % 3 == 0;
            const int main = i % kMainGroups, group = (i / kMainGroups) % kGroupsPerMain;
            o << "A;N;" << nr << ';';
            ShortText(o, v, r, i);
            o << ';' << v.Details[r.Below(int(v.Details.size()))] << ';'
              << v.Units[r.Below(int(v.Units.size()))] << ";1;" << (i % 5 == 0 ? "100" : "1")
              << ';';
            o.Price(100 + r.Below(500000));
            o << ";RG";
            o.Num(i % kDiscountGroups, 2);
            o << ';';
            o.Num(main + 1, 2);
            o << ';';
            // Chained calls join the two padded numbers into one field, e.g. "0803".
            o.Num(main + 1, 2).Num(group + 1, 2);
            o << ';' << v.Nouns[i % v.Nouns.size()].left(8).toUpper() << ";ALT;A" << nr << ';'
              << v.Makers[i % v.Makers.size()] << ";HN-";
            o.Num(i, 7);
            o << ";Typ " << char('A' + i % 26);
            o.Num(i % 1000);
            o << ';';
            o.Num(4000000000000LL + i, 13);
            o << ";";
            // Every fourth article names a picture, e.g. i = 48 gives "IMG00048".
            if (i % 4 == 0) {
                o << "IMG";
                o.Num(i % 5000, 5);
            }
            o << ';' << (i % 7 == 0 ? "10" : "1") << ";S. ";
            o.Num(1 + i % 800);
            // The flag and the key "LT<i>" tie the article to the T records written right after
            // it.
            o << ';' << (longText ? "1" : "") << ';';
            if (longText) {
                o << "LT";
                o.Num(i);
            }
            o << ';' << (i % 11 == 0 ? "4711" : "0") << ';' << (i % 2 ? "1" : "2") << ";REF;R"
              << nr;
            o.EndLine();
            // Six T records, numbered 1 to 6, each with a text line chosen by rotating through the
            // list with i + l.
            if (longText)
                for (int l = 1; l <= 6; ++l) {
                    o << "T;N;LT";
                    o.Num(i);
                    o << ";;";
                    o.Num(l);
                    o << ';' << v.TextLines[(i + l) % v.TextLines.size()];
                    o.EndLine();
                }
            // Articles 1, 11, 21 and so on get two D records.
            if (i % 10 == 1)
                for (int l = 1; l <= 2; ++l) {
                    o << "D;N;" << nr << ';';
                    o.Num(l);
                    o << ";F;" << v.TextLines[(i + 3 * l) % v.TextLines.size()] << ';';
                    o.EndLine();
                }
        }
        o.EndRecordAndClose();
        paths << path;
    }
    {
        const QString path = dir + u"/DATPREIS.001"_s;
        TOut o(path);
        o << "V;050;P;20240131;EUR;Preisaenderung;;;" << v.Supplier << ';';
        o.EndLine();
        for (int i = 0; i < articles; ++i) {
            // One P record per article in the same order, with two random amounts; every fourth
            // record carries "2;850" in the next fields, the others leave them empty.
            o << "P;" << ArtNrOf(i) << ";1;" << (i % 5 == 0 ? "100" : "1") << ';';
            o.Price(100 + r.Below(500000));
            o << ";RG";
            o.Num(i % kDiscountGroups, 2);
            o << ";1;";
            o.Price(500 + r.Below(3000));
            if (i % 4 == 0) {
                o << ";2;";
                o.Num(850);
            } else {
                o << ";;";
            }
            o << ";;";
            o.EndLine();
        }
        o.EndRecordAndClose();
        paths << path;
    }
    {
        const QString path = dir + u"/DATANORM.WRG"_s;
        TOut o(path);
        o << "V;050;S;20240131;EUR;Warengruppen;;;" << v.Supplier << ';';
        o.EndLine();
        // 20 main-group records, each followed by its 10 groups: 220 records between the header
        // and the end record.
        for (int m = 0; m < kMainGroups; ++m) {
            o << "S;";
            o.Num(m + 1, 2);
            o << ";;Hauptgruppe " << v.Nouns[m % v.Nouns.size()];
            o.EndLine();
            for (int g = 0; g < kGroupsPerMain; ++g) {
                o << "S;";
                o.Num(m + 1, 2);
                o << ';';
                o.Num(m + 1, 2).Num(g + 1, 2);
                o << ";" << v.Nouns[m % v.Nouns.size()] << ' ' << v.Details[g % v.Details.size()];
                o.EndLine();
            }
        }
        o.EndRecordAndClose();
        paths << path;
    }
    {
        const QString path = dir + u"/DATANORM.RAB"_s;
        TOut o(path);
        o << "V;050;R;20240131;EUR;Rabattgruppen;;;" << v.Supplier << ';';
        o.EndLine();
        for (int g = 0; g < kDiscountGroups; ++g) {
            o << "R;RG";
            o.Num(g, 2);
            // Every fifth discount group (g % 5 == 0) writes kind 2 with a plain number, e.g. g =
            // 5 gives "2;625"; the others write kind 1 with a price, e.g. g = 3 gives "1;8,00".
            o << ';' << (g % 5 == 0 ? "2;" : "1;");
            if (g % 5 == 0)
                o.Num(600 + 5 * g);
            else
                o.Price(500 + 100 * g);
            o << ";Rabattgruppe ";
            o.Num(g);
            o.EndLine();
        }
        o.EndRecordAndClose();
        paths << path;
    }
}

// DATANORM 4 header: fixed columns, date DDMMYY at 3-8, text 9-123, currency 126-128.
QByteArray Dn4Header(const QByteArray &text)
{
    // The first 8 characters fill columns 1 to 8; the text is cut to 115 characters so that the
    // padding always reaches exactly column 123. Example: a 50-character text gives 58 characters
    // plus 65 blanks, then two blanks and "EUR" end at column 128.
    QByteArray line = "V 310124";
    line += text.left(115);
    line.append(123 - line.size(), ' ');
    line += "  EUR";
    return line;
}

void WriteDn4(const QString &dir, int articles, QStringList &paths)
{
    const TVocab v;
    TRandom r;
    const QByteArray headerText = v.Supplier + "   Industriestr. 12   79100 Freiburg";
    {
        const QString path = dir + u"/DATANORM.001"_s;
        TOut o(path);
        o << Dn4Header(headerText);
        o.EndLine();
        for (int i = 0; i < articles; ++i) {
            const QByteArray nr = ArtNrOf(i);
            const bool longText = i % 3 == 0;
            const int main = i % kMainGroups, group = (i / kMainGroups) % kGroupsPerMain;
            // In this format the long-text flag follows the article number directly, and the price
            // below is a whole number without a decimal comma.
            o << "A;N;" << nr << ';' << (longText ? "1" : "") << ';';
            ShortText(o, v, r, i);
            o << ';' << v.Details[r.Below(int(v.Details.size()))] << ";1;"
              << (i % 5 == 0 ? "2" : "0") << ';' << v.Units[r.Below(int(v.Units.size()))] << ';';
            o.Num(100 + r.Below(500000));
            o << ";RG";
            o.Num(i % kDiscountGroups, 2);
            o << ';';
            o.Num(main + 1, 2);
            o << ';';
            if (longText) {
                o << "LT";
                o.Num(i);
            }
            o.EndLine();
            // The B record carries the rest of the article's data under the same number.
            o << "B;N;" << nr << ';' << v.Nouns[i % v.Nouns.size()].left(8).toUpper() << ";A" << nr
              << ";S. ";
            o.Num(1 + i % 800);
            o << ";;;;";
            o.Num(4000000000000LL + i, 13);
            o << ';';
            if (i % 4 == 0) {
                o << "IMG";
                o.Num(i % 5000, 5);
                o << ".jpg";
            }
            o << ';';
            o.Num(main + 1, 2).Num(group + 1, 2);
            o << ';' << (i % 11 == 0 ? "4711" : "0") << ';' << (i % 7 == 0 ? "10" : "1") << ";REF;R"
              << nr;
            o.EndLine();
            if (longText)
                for (int l = 1; l <= 6; l += 2) {
                    o << "T;N;LT";
                    o.Num(i);
                    o << ";;";
                    o.Num(l);
                    o << ";;" << v.TextLines[(i + l) % v.TextLines.size()] << ';';
                    o.Num(l + 1);
                    o << ";;" << v.TextLines[(i + l + 1) % v.TextLines.size()];
                    o.EndLine();
                }
            if (i % 10 == 1) {
                // A single D record holds both lines.
                o << "D;N;" << nr << ";1;F;;" << v.TextLines[(i + 3) % v.TextLines.size()]
                  << ";2;F;;" << v.TextLines[(i + 6) % v.TextLines.size()];
                o.EndLine();
            }
        }
        // Close instead of EndRecordAndClose: these files get no end record.
        o.Close();
        paths << path;
    }
    {
        const QString path = dir + u"/DATPREIS.001"_s;
        TOut o(path);
        o << Dn4Header(headerText);
        o.EndLine();
        // Three articles per P record; the inner bound stops the last record short. For example,
        // 1000 articles give 334 records, the last holding only article 999.
        for (int i = 0; i < articles; i += 3) {
            o << "P;A";
            for (int k = i; k < i + 3 && k < articles; ++k) {
                o << ';' << ArtNrOf(k) << ";1;";
                o.Num(100 + r.Below(500000));
                o << ";1;";
                o.Num(500 + r.Below(3000));
                o << ";0;RG";
                o.Num(k % kDiscountGroups, 2);
                o << ";;";
            }
            o.EndLine();
        }
        o.Close();
        paths << path;
    }
    {
        const QString path = dir + u"/DATANORM.WRG"_s;
        TOut o(path);
        o << Dn4Header(headerText);
        o.EndLine();
        // Each of the 200 group records repeats its main group's number and name; no separate
        // main-group records are written.
        for (int m = 0; m < kMainGroups; ++m)
            for (int g = 0; g < kGroupsPerMain; ++g) {
                o << "S;A;";
                o.Num(m + 1, 2);
                o << ";Hauptgruppe " << v.Nouns[m % v.Nouns.size()] << ';';
                o.Num(m + 1, 2).Num(g + 1, 2);
                o << ';' << v.Nouns[m % v.Nouns.size()] << ' ' << v.Details[g % v.Details.size()];
                o.EndLine();
            }
        o.Close();
        paths << path;
    }
    {
        const QString path = dir + u"/DATANORM.RAB"_s;
        TOut o(path);
        o << Dn4Header(headerText);
        o.EndLine();
        for (int g = 0; g < kDiscountGroups; ++g) {
            o << "R;A;RG";
            o.Num(g, 2);
            o << ";1;";
            o.Num(500 + 100 * g);
            o << ";Rabattgruppe ";
            o.Num(g);
            o.EndLine();
        }
        o.Close();
        paths << path;
    }
}

} // namespace

QStringList GenerateDelivery(const QString &dir, int articles, TDnFormat format)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(dir))
        throw std::runtime_error("cannot create " + dir.toStdString());
    QStringList paths;
    // Any format other than dfDN4 produces DN5.
    if (format == dfDN4)
        WriteDn4(dir, articles, paths);
    else
        WriteDn5(dir, articles, paths);
    return paths;
}

QStringList BenchDelivery(QString dir, int articles, TDnFormat format, bool regenerate)
{
    if (dir.isEmpty())
        dir = QFileInfo(QString::fromUtf8(__FILE__)).absolutePath() + u"/../bench-data/"_s +
              (format == dfDN4 ? u"dn4-"_s : u"dn5-"_s) + QString::number(articles);
    dir = QDir::cleanPath(dir);
    QStringList files;
    // The expected paths, in the order in which the writers return them.
    for (const QString &n :
         {u"DATANORM.001"_s, u"DATPREIS.001"_s, u"DATANORM.WRG"_s, u"DATANORM.RAB"_s})
        files << dir + u'/' + n;
    // Only the article file's presence decides whether the delivery is written again.
    if (regenerate || !QFileInfo::exists(files.front())) {
        QElapsedTimer t;
        t.start();
        // Replaces the expected list with the paths actually written, which carry the same names.
        files = GenerateDelivery(dir, articles, format);
        std::printf("generated %d articles into %s in %.1f s\n", articles, qPrintable(dir),
                    t.elapsed() / 1000.0);
    }
    return files;
}
