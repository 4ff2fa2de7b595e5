/*
 * Keeps an INI file as an ordered list of sections, each an ordered list of lines, so a parse
 * followed by ToBytes carries along content the program never reads. Parse splits text at LF, CR
 * or CRLF and sorts each non-empty line into section header, comment, key=value or bare line;
 * ToBytes writes the same list back in one fixed form. Reads and writes locate sections and keys
 * by ASCII case-insensitive name and take the first match.
 */
#include "app/uIniFile.h"

#include "catalog/DnText.h"

#include <QStringDecoder>

using namespace Qt::Literals::StringLiterals;

namespace {
// A line break inside a value would split it into lines of their own on the next read and could
// forge keys; a blank keeps the file's structure.
QString OneLine(const QString &s)
{
    QString r = s;
    for (QChar &c : r)
        if (c == u'\n' || c == u'\r')
            c = u' ';
    return r;
}
} // namespace

QString TIniFile::DecodeUtf8(const QByteArray &bytes)
{
    QByteArrayView v(bytes);
    // Only one leading byte-order mark is removed.
    if (v.startsWith("\xEF\xBB\xBF"))
        v = v.sliced(3);
    return QString::fromUtf8(v);
}

void TIniFile::Parse(QStringView text)
{
    // Earlier content is dropped, so Parse replaces rather than merges.
    FSections.clear();
    TSection *cur = nullptr;
    qsizetype pos = 0;
    const qsizetype n = text.size();
    // pos <= n lets a final line without a trailing break be read; when text ends in a break, the
    // last pass sees an empty line and skips it.
    while (pos <= n) {
        qsizetype end = pos;
        while (end < n && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        const QStringView line = TrimCtl(text.sliced(pos, end - pos));
        // A CR directly followed by LF is one break, so "a\r\nb" gives lines a and b with no empty
        // line between; a lone CR or LF also ends a line.
        if (end < n && text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n')
            ++end;
        pos = end + 1;
        if (line.isEmpty())
            continue;
        // A header needs both brackets; "[x" falls through and is kept as a bare line. A repeated
        // header starts a second section, which lookups never reach.
        if (line.size() >= 2 && line.front() == u'[' && line.back() == u']') {
            FSections.push_back({TrimmedCtl(line.sliced(1, line.size() - 2)), false, {}});
            // cur is set again after every push_back, since a push_back may move the sections and
            // leave an older pointer dangling.
            cur = &FSections.back();
            continue;
        }
        // Lines before any header go into a headless section, created on first need and written
        // back without a header.
        if (!cur) {
            FSections.push_back({QString(), true, {}});
            cur = &FSections.back();
        }
        // Only ';' marks a comment; the whole line is kept as Key.
        if (line.front() == u';') {
            cur->Lines.push_back({line.toString(), QString(), true});
            continue;
        }
        // The first '=' splits, later ones stay in the value: "a=b=c" gives key a and value b=c.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            cur->Lines.push_back({line.toString(), QString(), false, true});
        else
            cur->Lines.push_back({RightTrimmedCtl(line.first(eq)),
                                  LeftTrimCtl(line.sliced(eq + 1)).toString(), false});
    }
}

QByteArray TIniFile::ToBytes() const
{
    QString s;
    for (const TSection &sec : FSections) {
        if (!sec.Headless) {
            s += u'[';
            s += sec.Name;
            s += u"]\n"_s;
        }
        for (const TLine &l : sec.Lines) {
            s += l.Key;
            // Comments and bare lines are written as their stored text alone; a bare key later set
            // by WriteString has Bare cleared and gets its '='.
            if (!l.Comment && !l.Bare) {
                s += u'=';
                s += OneLine(l.Value);
            }
            s += u'\n';
        }
        if (!sec.Headless)
            s += u'\n';
    }
    return QByteArray("\xEF\xBB\xBF") + s.toUtf8();
}

const TIniFile::TSection *TIniFile::FindSection(QStringView name) const
{
    for (const TSection &sec : FSections)
        if (!sec.Headless && AsciiEqualsCI(sec.Name, name))
            return &sec;
    return nullptr;
}

TIniFile::TSection *TIniFile::FindSection(QStringView name)
{
    // Reuses the const search; the section found belongs to this non-const object, so casting the
    // const away is permitted.
    return const_cast<TSection *>(std::as_const(*this).FindSection(name));
}

bool TIniFile::Find(QStringView section, QStringView key, QString &value) const
{
    const TSection *sec = FindSection(section);
    if (!sec)
        return false;
    // The first matching key wins and later duplicates are ignored; a bare line matches too and
    // gives an empty value.
    for (const TLine &l : sec->Lines)
        if (!l.Comment && AsciiEqualsCI(l.Key, key)) {
            value = l.Value;
            return true;
        }
    return false;
}

QString TIniFile::ReadString(QStringView section, QStringView key, const QString &def) const
{
    QString v;
    return Find(section, key, v) ? v : def;
}

int TIniFile::ReadInteger(QStringView section, QStringView key, int def) const
{
    QString v;
    int i = 0;
    // A value ParseInt32 rejects falls back to def, the same as a missing key.
    return Find(section, key, v) && ParseInt32(v, i) ? i : def;
}

bool TIniFile::ReadBool(QStringView section, QStringView key, bool def) const
{
    // def is passed as 1 or 0, so an unparsable value yields def; any other number, for example 2
    // or -1, reads as true.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(QStringView section, QStringView key, const QString &value)
{
    TSection *sec = FindSection(section);
    if (!sec) {
        FSections.push_back({section.toString(), false, {}});
        sec = &FSections.back();
    }
    // Only the first match is changed, the same line Find reads.
    for (TLine &l : sec->Lines)
        if (!l.Comment && AsciiEqualsCI(l.Key, key)) {
            l.Key = key.toString();
            l.Value = value;
            // Clearing Bare makes ToBytes write key=value for a line that was read without '='.
            l.Bare = false;
            return;
        }
    sec->Lines.push_back({key.toString(), value, false});
}

void TIniFile::WriteInteger(QStringView section, QStringView key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(QStringView section, QStringView key, bool value)
{
    // Stored as 1 and 0, which ReadBool reads back.
    WriteString(section, key, value ? u"1"_s : u"0"_s);
}
