// A small INI file held in memory: reads leniently, writes the exact form of the settings file
// (UTF-8 with byte-order mark, LF line ends, one empty line after each section) and keeps every
// section, key and comment it does not know at its place.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <vector>

class TIniFile
{
public:
    // Decodes UTF-8 (a leading byte-order mark is skipped). Bytes that are no UTF-8 (a file
    // edited in another character set) become U+FFFD, so the rest of the file is still read and
    // kept on the next save.
    static QString DecodeUtf8(const QByteArray &bytes);

    // Replaces the content by the lines of text.
    void Parse(QStringView text);
    // The whole file as bytes, byte-order mark first.
    QByteArray ToBytes() const;

    // Section and key names compare with ASCII letters folded.
    bool Find(QStringView section, QStringView key, QString &value) const;
    QString ReadString(QStringView section, QStringView key, const QString &def) const;
    // Strict whole number; any other text gives def.
    int ReadInteger(QStringView section, QStringView key, int def) const;
    // On for any whole number but 0, off for 0, def for any other text.
    bool ReadBool(QStringView section, QStringView key, bool def) const;

    // An existing key takes the value (and the spelling of key) in its place; a new key goes to the
    // end of its section, a new section to the end of the file.
    void WriteString(QStringView section, QStringView key, const QString &value);
    void WriteInteger(QStringView section, QStringView key, int value);
    void WriteBool(QStringView section, QStringView key, bool value);

private:
    struct TLine
    {
        QString Key; // the whole line for a comment
        QString Value;
        bool Comment = false;
        // A line without "=": read as the key with an empty value, written back as it stood
        // unless the program sets that key.
        bool Bare = false;
    };
    struct TSection
    {
        QString Name;
        bool Headless = false; // lines before the first section header
        std::vector<TLine> Lines;
    };

    const TSection *FindSection(QStringView name) const;
    TSection *FindSection(QStringView name);

    std::vector<TSection> FSections;
};
