// The settings file: exact bytes written, lenient reading, unknown content kept, safe replacing.
#include "app/uSettings.h"
#include "catalog/DatanormModel.h"

#include <QtTest>

#ifdef Q_OS_UNIX
#include "FileSizeLimit.h"

#include <pwd.h>
#include <unistd.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace {
// The UTF-8 byte-order mark. Every file that Save writes starts with it, while most files these
// tests write by hand leave it out, so reading has to accept both.
const QByteArray Bom = "\xEF\xBB\xBF";

// The file a first save writes when nothing but the related-files option was changed.
const QByteArray FreshFile = Bom + "[Allgemein]\n"
                                   "LetzterOrdner=\n"
                                   "LetzterExportOrdner=\n"
                                   "ZugehoerigeDateien=0\n"
                                   "LangtextDurchsuchen=0\n"
                                   "\n"
                                   "[Tabelle]\n"
                                   "Spalten=\n"
                                   "\n"
                                   "[CSV]\n"
                                   "Spalten=\n"
                                   "Trennzeichen=0\n"
                                   "DezimalKomma=1\n"
                                   "Zeichensatz=0\n"
                                   "Langtext=0\n"
                                   "Kopfzeile=1\n"
                                   "PreisJeEinheit=0\n"
                                   "Dateiformat=0\n"
                                   "\n";

// Returns the member of TAppSettings named by a string, wrapped in a QVariant, so data rows can
// name the field to check. An unknown name gives an invalid QVariant, which never equals a real
// value, so a misspelt row fails instead of passing quietly.
QVariant FieldValue(const TAppSettings &s, const QString &field)
{
    if (field == u"LastDir")
        return s.LastDir;
    if (field == u"LastExportDir")
        return s.LastExportDir;
    if (field == u"LoadRelated")
        return s.LoadRelated;
    if (field == u"SearchLangtext")
        return s.SearchLangtext;
    if (field == u"GridCols")
        return s.GridCols;
    if (field == u"CsvCols")
        return s.CsvCols;
    if (field == u"CsvDelimiter")
        return s.CsvDelimiter;
    if (field == u"CsvDecimalComma")
        return s.CsvDecimalComma;
    if (field == u"CsvEncoding")
        return s.CsvEncoding;
    if (field == u"CsvLangMode")
        return s.CsvLangMode;
    if (field == u"CsvHeader")
        return s.CsvHeader;
    if (field == u"CsvPerUnit")
        return s.CsvPerUnit;
    if (field == u"ExportFormat")
        return s.ExportFormat;
    return {};
}

// Checks the values a settings object has when no key was read: related files, decimal comma and
// header are on, and every other field is empty, false or 0. A failing QCOMPARE returns only from
// this helper, and the failure is still recorded for the calling test.
void CheckDefaults(const TAppSettings &s)
{
    QCOMPARE(s.LastDir, QString());
    QCOMPARE(s.LastExportDir, QString());
    QCOMPARE(s.LoadRelated, true);
    QCOMPARE(s.SearchLangtext, false);
    QCOMPARE(s.GridCols, QString());
    QCOMPARE(s.CsvCols, QString());
    QCOMPARE(s.CsvDelimiter, 0);
    QCOMPARE(s.CsvDecimalComma, true);
    QCOMPARE(s.CsvEncoding, 0);
    QCOMPARE(s.CsvLangMode, 0);
    QCOMPARE(s.CsvHeader, true);
    QCOMPARE(s.CsvPerUnit, false);
    QCOMPARE(s.ExportFormat, 0);
}

// Runs Save and returns the message of the EDnError it throws (a null string when none).
QString SaveError(TAppSettings &s)
{
    // Only EDnError is caught here. Any other exception leaves this helper and fails the test
    // function.
    try {
        s.Save();
    } catch (const EDnError &e) {
        return e.Message();
    }
    // A null QString, unlike an empty message, lets callers use isNull to tell that nothing was
    // thrown.
    return {};
}
} // namespace

// Each slot runs against its own temporary HOME, which init creates and cleanup removes, so the
// settings object never reads or writes the account's real files.
class TstSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstRunHasDefaultsAndNoFile();
    void homeFolder_data();
    void homeFolder();
    void firstSaveWritesAllKeys();
    void valuesAreWrittenAsText();
    void readValues_data();
    void readValues();
    void missingKeyGivesDefaultNotOldValue();
    void unknownContentSurvivesAtItsPlace();
    void lineWithoutEqualsSign_data();
    void lineWithoutEqualsSign();
    void pathsRoundTrip_data();
    void pathsRoundTrip();
    void lineBreakInValueKeepsFileStructure();
    void symbolicLinkIsFollowed();
    void undecodableBytesKeepTheRest_data();
    void undecodableBytesKeepTheRest();
    void saveFailsOnDirectoryAtFilePath();
    void saveFailsWhenFolderCannotExist();
    void saveFailsInReadOnlyFolderAndKeepsOldFile();
    void failedWriteKeepsOldFile();

private:
    // The folder below HOME where the settings are expected to live. firstRunHasDefaultsAndNoFile
    // checks that FileName points into it.
    QString Folder() const { return FHome->path() + u"/Library/Application Support/QUELVO"_s; }
    QString IniPath() const { return Folder() + u"/Quelvo.ini"_s; }
    void WriteIni(const QByteArray &bytes) const;
    QByteArray ReadIni() const;

    // The temporary folder used as HOME for one test. Destroying it in cleanup deletes everything
    // that test wrote.
    std::unique_ptr<QTemporaryDir> FHome;
};

// HOME is changed before ResetSettings, so the next Settings() call builds its object against this
// folder and not the one from the previous test.
void TstSettings::init()
{
    FHome = std::make_unique<QTemporaryDir>();
    QVERIFY(FHome->isValid());
    qputenv("HOME", FHome->path().toLocal8Bit());
    ResetSettings();
}

void TstSettings::cleanup()
{
    // The settings are reset before the folder goes away. Owner write access is restored because
    // saveFailsInReadOnlyFolderAndKeepsOldFile takes it away, and without it the QTemporaryDir
    // could not delete the folder's contents.
    ResetSettings();
    QFile::setPermissions(Folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    FHome.reset();
}

// Writes the bytes exactly as given, with no byte-order mark added, so each test controls what the
// reader sees. The folder is created first because nothing has created it yet.
void TstSettings::WriteIni(const QByteArray &bytes) const
{
    QDir().mkpath(Folder());
    QFile f(IniPath());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Returns an empty array when the file is missing or cannot be opened, so a comparison with the
// expected bytes fails instead of the test stopping.
QByteArray TstSettings::ReadIni() const
{
    QFile f(IniPath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Asking for the settings creates the folder but writes no file: loading alone never saves.
void TstSettings::firstRunHasDefaultsAndNoFile()
{
    TAppSettings &s = Settings();
    CheckDefaults(s);
    QCOMPARE(s.FileName(), IniPath());
    QVERIFY(QFileInfo(Folder()).isDir());
    QVERIFY(QDir(Folder()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    // Settings() keeps returning the same object until ResetSettings is called.
    QCOMPARE(&Settings(), &s);
}

void TstSettings::homeFolder_data()
{
    // 0 keeps the temporary HOME set in init, 1 sets HOME to an empty string, 2 removes it.
    QTest::addColumn<int>("home"); // 0 set, 1 empty, 2 unset
    QTest::newRow("HOME set") << 0;
    QTest::newRow("HOME empty") << 1;
    QTest::newRow("HOME unset") << 2;
}

// Only the path is asked for: nothing is created in the real home folder.
void TstSettings::homeFolder()
{
#ifdef Q_OS_UNIX
    QFETCH(int, home);
    // The home folder from the password database is the one AppSupportDir is expected to use when
    // HOME is empty or unset.
    const passwd *account = getpwuid(getuid());
    QVERIFY(account && account->pw_dir);
    const QString accountHome = QFile::decodeName(account->pw_dir);
    // Without this check, the empty and unset rows could pass even if HOME were still being used.
    QVERIFY(accountHome != FHome->path());
    if (home == 1)
        qputenv("HOME", QByteArray());
    else if (home == 2)
        qunsetenv("HOME");
    // Only the row with HOME set expects the temporary folder; the empty and unset rows both
    // expect the account's home.
    QCOMPARE(AppSupportDir(),
             (home == 0 ? FHome->path() : accountHome) + u"/Library/Application Support"_s);
#else
    QSKIP("the account's home folder is read on Unix");
#endif
}

// Only LoadRelated differs from its default, yet FreshFile holds every known key of all three
// sections, so a first save writes the full set and not just the changed key.
void TstSettings::firstSaveWritesAllKeys()
{
    Settings().LoadRelated = false;
    Settings().Save();
    QCOMPARE(ReadIni(), FreshFile);

    // Saving again changes nothing, and the file reads back to the same values.
    Settings().Save();
    // A second save of unchanged values gives the same bytes, so reading and rewriting adds no
    // doubled keys or blank lines.
    QCOMPARE(ReadIni(), FreshFile);
    // After the reset, the next Settings() reads the file, so these values come from disk and not
    // from memory.
    ResetSettings();
    QCOMPARE(Settings().LoadRelated, false);
    QCOMPARE(Settings().CsvHeader, true);
}

// Every field gets a value that differs from its default. The expected text shows Booleans written
// as 1 or 0, integers in decimal (a delimiter of -1 appears as -1) and strings as UTF-8.
void TstSettings::valuesAreWrittenAsText()
{
    TAppSettings &s = Settings();
    s.LastDir = u"/home/jörg/Kataloge"_s;
    s.LastExportDir = u"/tmp/out"_s;
    s.LoadRelated = true;
    s.SearchLangtext = true;
    s.GridCols = u"ArtNr,Kurztext,EK"_s;
    s.CsvCols = u"EAN,ArtNr"_s;
    s.CsvDelimiter = -1;
    s.CsvDecimalComma = false;
    s.CsvEncoding = 2;
    s.CsvLangMode = 1;
    s.CsvHeader = false;
    s.CsvPerUnit = true;
    s.ExportFormat = 1;
    s.Save();
    // The umlaut in the folder name appears as its two UTF-8 bytes, so the file is written in
    // UTF-8 and not in a local 8-bit character set.
    const QByteArray expected = Bom + "[Allgemein]\n"
                                      "LetzterOrdner=/home/j\xC3\xB6rg/Kataloge\n"
                                      "LetzterExportOrdner=/tmp/out\n"
                                      "ZugehoerigeDateien=1\n"
                                      "LangtextDurchsuchen=1\n"
                                      "\n"
                                      "[Tabelle]\n"
                                      "Spalten=ArtNr,Kurztext,EK\n"
                                      "\n"
                                      "[CSV]\n"
                                      "Spalten=EAN,ArtNr\n"
                                      "Trennzeichen=-1\n"
                                      "DezimalKomma=0\n"
                                      "Zeichensatz=2\n"
                                      "Langtext=1\n"
                                      "Kopfzeile=0\n"
                                      "PreisJeEinheit=1\n"
                                      "Dateiformat=1\n"
                                      "\n";
    QCOMPARE(ReadIni(), expected);

    // The copy is taken first because s refers to the object that ResetSettings discards.
    const TAppSettings written = s; // s goes away with the reset
    ResetSettings();
    const TAppSettings &r = Settings();
    // All thirteen fields are read back from disk and compared with what was written, through
    // FieldValue, so one loop covers them all.
    for (const char *field :
         {"LastDir", "LastExportDir", "LoadRelated", "SearchLangtext", "GridCols", "CsvCols",
          "CsvDelimiter", "CsvDecimalComma", "CsvEncoding", "CsvLangMode", "CsvHeader",
          "CsvPerUnit", "ExportFormat"}) {
        const QString f = QString::fromLatin1(field);
        QCOMPARE(FieldValue(r, f), FieldValue(written, f));
    }
}

// Together the rows set the lenient reading rules. Any nonzero integer under a Boolean means on. A
// value that is not a whole integer keeps the default. Section and key names match regardless of
// case. Blanks and tabs around names and values are dropped. Only the first of a doubled key
// counts.
void TstSettings::readValues_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("0 switches related files off")
        << QByteArray("[Allgemein]\nZugehoerigeDateien=0\n") << u"LoadRelated"_s << QVariant(false);
    // "yes" is no integer, so related files keep their default of true; the word is not
    // interpreted.
    QTest::newRow("yes leaves related files on")
        << QByteArray("[Allgemein]\nZugehoerigeDateien=yes\n") << u"LoadRelated"_s
        << QVariant(true);
    QTest::newRow("yes under delimiter gives 0")
        << QByteArray("[CSV]\nTrennzeichen=yes\n") << u"CsvDelimiter"_s << QVariant(0);
    QTest::newRow("2 under decimal comma is on")
        << QByteArray("[CSV]\nDezimalKomma=2\n") << u"CsvDecimalComma"_s << QVariant(true);
    QTest::newRow("-1 under a Boolean is on")
        << QByteArray("[CSV]\nPreisJeEinheit=-1\n") << u"CsvPerUnit"_s << QVariant(true);
    QTest::newRow("0 under decimal comma is off")
        << QByteArray("[CSV]\nDezimalKomma=0\n") << u"CsvDecimalComma"_s << QVariant(false);
    // "false" is no integer either, so the header keeps its default of true even though the text
    // says otherwise.
    QTest::newRow("Boolean text true is no number")
        << QByteArray("[CSV]\nKopfzeile=false\n") << u"CsvHeader"_s << QVariant(true);
    QTest::newRow("negative integer")
        << QByteArray("[CSV]\nZeichensatz=-7\n") << u"CsvEncoding"_s << QVariant(-7);
    // The whole text "1 2" must parse as one integer. It does not, so the default 0 is kept
    // instead of reading the leading 1.
    QTest::newRow("integer with inner blank")
        << QByteArray("[CSV]\nZeichensatz=1 2\n") << u"CsvEncoding"_s << QVariant(0);
    // 99999999999 does not fit an int, so the default 0 is kept rather than a truncated number.
    QTest::newRow("integer overflow")
        << QByteArray("[CSV]\nDateiformat=99999999999\n") << u"ExportFormat"_s << QVariant(0);
    QTest::newRow("decimal is no integer")
        << QByteArray("[CSV]\nLangtext=1.0\n") << u"CsvLangMode"_s << QVariant(0);
    QTest::newRow("lower-case section and key")
        << QByteArray("[csv]\ntrennzeichen=2\n") << u"CsvDelimiter"_s << QVariant(2);
    QTest::newRow("upper-case section and key")
        << QByteArray("[ALLGEMEIN]\nLANGTEXTDURCHSUCHEN=1\n") << u"SearchLangtext"_s
        << QVariant(true);
    QTest::newRow("byte-order mark") << Bom + "[CSV]\nTrennzeichen=2\n"
                                     << u"CsvDelimiter"_s << QVariant(2);
    QTest::newRow("blanks and tabs around")
        << QByteArray("  [CSV]\t\n\t Trennzeichen \t=  2 \t\n") << u"CsvDelimiter"_s << QVariant(2);
    QTest::newRow("CR LF line ends")
        << QByteArray("[CSV]\r\nTrennzeichen=2\r\n") << u"CsvDelimiter"_s << QVariant(2);
    QTest::newRow("no line end at the end")
        << QByteArray("[CSV]\nTrennzeichen=2") << u"CsvDelimiter"_s << QVariant(2);
    // A line starting with ";" is a comment, so the delimiter keeps its default 0.
    QTest::newRow("comment line skipped")
        << QByteArray("[CSV]\n;Trennzeichen=2\n") << u"CsvDelimiter"_s << QVariant(0);
    // A key counts only in its own section; under [Allgemein], Trennzeichen does not set the CSV
    // delimiter.
    QTest::newRow("key of another section")
        << QByteArray("[Allgemein]\nTrennzeichen=2\n") << u"CsvDelimiter"_s << QVariant(0);
    QTest::newRow("same key name in two sections")
        << QByteArray("[Tabelle]\nSpalten=ArtNr\n[CSV]\nSpalten=EAN\n") << u"CsvCols"_s
        << QVariant(u"EAN"_s);
    // A key before the first section header belongs to no section and is ignored.
    QTest::newRow("key before any section is no key")
        << QByteArray("LetzterOrdner=/x\n[Allgemein]\n") << u"LastDir"_s << QVariant(QString());
    QTest::newRow("first of a doubled key") << QByteArray("[CSV]\nTrennzeichen=1\nTrennzeichen=2\n")
                                            << u"CsvDelimiter"_s << QVariant(1);
    // The line is split at the first "=". Blanks around the key and the value are trimmed, but the
    // blank inside the value stays, giving "/a=b/ c".
    QTest::newRow("equals sign in the value")
        << QByteArray("[Allgemein]\nLetzterOrdner = /a=b/ c\n") << u"LastDir"_s
        << QVariant(u"/a=b/ c"_s);
    QTest::newRow("line without equals sign is an empty value")
        << QByteArray("[Allgemein]\nLetzterOrdner\n") << u"LastDir"_s << QVariant(QString());
    QTest::newRow("umlauts") << QByteArray("[Allgemein]\nLetzterOrdner=/M\xC3\xBCller\n")
                             << u"LastDir"_s << QVariant(u"/Müller"_s);
}

// init has just reset the settings, so the Settings() call here loads the file written one line
// earlier.
void TstSettings::readValues()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    WriteIni(file);
    QCOMPARE(FieldValue(Settings(), field), value);
}

// Load first sets every field back to its default and then reads the keys. Here the file only has
// Zeichensatz, so the five fields changed beforehand must all return to their defaults and not
// keep their old values.
void TstSettings::missingKeyGivesDefaultNotOldValue()
{
    TAppSettings &s = Settings();
    s.LastDir = u"/alt"_s;
    s.LoadRelated = false;
    s.CsvDelimiter = 2;
    s.CsvHeader = false;
    s.ExportFormat = 1;
    WriteIni("[CSV]\nZeichensatz=2\n");
    s.Load();
    QCOMPARE(s.CsvEncoding, 2);
    // Putting CsvEncoding back to 0 lets a single CheckDefaults call check all the other fields.
    s.CsvEncoding = 0;
    CheckDefaults(s);
}

// Save merges into the file it found. Comments, unknown sections and keys, and lines without "="
// stay in their places. A known key keeps its position but is written in its canonical spelling;
// the section header keeps the spelling from the file.
void TstSettings::unknownContentSurvivesAtItsPlace()
{
    WriteIni("; Kopf\n"
             "[Vorspann]\n"
             "A=1\n"
             "[allgemein]\n"
             "; Kommentar bleibt\n"
             "Fremd = x=y\n"
             "zugehoerigedateien=0\n"
             "OhneWert\n"
             "[Extra]\n"
             "B=2\n"
             "\n\n"
             "[CSV]\n"
             "Dateiformat=1\n"
             "Zusatz=z\n");
    TAppSettings &s = Settings();
    QCOMPARE(s.LoadRelated, false);
    QCOMPARE(s.ExportFormat, 1);
    s.SearchLangtext = true;
    s.Save();
    // Traced against the input: blanks around "=" are dropped ("Fremd=x=y"). Missing known keys
    // are added at the end of their section. Each section ends with exactly one blank line, so
    // [Vorspann] gains one and the two blank lines before [CSV] become one. [Tabelle] was missing,
    // so it is added at the end of the file.
    const QByteArray expected = Bom + "; Kopf\n"
                                      "[Vorspann]\n"
                                      "A=1\n"
                                      "\n"
                                      "[allgemein]\n"
                                      "; Kommentar bleibt\n"
                                      "Fremd=x=y\n"
                                      "ZugehoerigeDateien=0\n"
                                      "OhneWert\n"
                                      "LetzterOrdner=\n"
                                      "LetzterExportOrdner=\n"
                                      "LangtextDurchsuchen=1\n"
                                      "\n"
                                      "[Extra]\n"
                                      "B=2\n"
                                      "\n"
                                      "[CSV]\n"
                                      "Dateiformat=1\n"
                                      "Zusatz=z\n"
                                      "Spalten=\n"
                                      "Trennzeichen=0\n"
                                      "DezimalKomma=1\n"
                                      "Zeichensatz=0\n"
                                      "Langtext=0\n"
                                      "Kopfzeile=1\n"
                                      "PreisJeEinheit=0\n"
                                      "\n"
                                      "[Tabelle]\n"
                                      "Spalten=\n"
                                      "\n";
    QCOMPARE(ReadIni(), expected);
}

void TstSettings::lineWithoutEqualsSign_data()
{
    QTest::addColumn<QByteArray>("file");
    // Each row gives an input file and a piece of text that must appear somewhere in the saved
    // file.
    QTest::addColumn<QByteArray>("saved"); // a part of the file after a save
    QTest::newRow("unknown word in an unknown section")
        << QByteArray("[Extra]\nNurEinWort\nB=2\n") << Bom + "[Extra]\nNurEinWort\nB=2\n\n";
    QTest::newRow("unknown word among our keys")
        << QByteArray("[CSV]\n  NurEinWort \nTrennzeichen=2\n")
        << Bom + "[CSV]\nNurEinWort\nTrennzeichen=2\n";
    QTest::newRow("unknown word before any section")
        << QByteArray("NurEinWort\n[CSV]\n") << Bom + "NurEinWort\n[CSV]\n";
    // The key has an empty value, which is no integer, so LoadRelated stays true and is written
    // back as "=1". The unknown "Fremd" stays just after it.
    QTest::newRow("our key without value is written with its value")
        << QByteArray("[Allgemein]\nZugehoerigeDateien\nFremd\n")
        << QByteArray("[Allgemein]\nZugehoerigeDateien=1\nFremd\nLetzterOrdner=\n");
}

// A line without "=" is a key with an empty value; unless the program sets that key, it is
// written back as it stood.
void TstSettings::lineWithoutEqualsSign()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, saved);
    WriteIni(file);
    Settings().SearchLangtext = true;
    Settings().Save();
    // If the check fails, the whole saved file is printed as the message.
    QVERIFY2(ReadIni().contains(saved), ReadIni().constData());
}

void TstSettings::pathsRoundTrip_data()
{
    // Each path holds characters that mean something in the file format: "=", ";" and brackets.
    QTest::addColumn<QString>("path");
    QTest::newRow("equals sign") << u"/tmp/a=b/c = d"_s;
    // A leading "=" survives because the line is split only at its first "=", which is the one
    // after the key.
    QTest::newRow("leading equals sign") << u"=/x"_s;
    // ";" and "[" only mean something at the start of a line, and here they come after
    // "LetzterOrdner=".
    QTest::newRow("semicolon and brackets") << u";[x]/y"_s;
    QTest::newRow("umlauts and symbols") << u"/home/Jörg/Preise – 2024 · ß €"_s;
}

void TstSettings::pathsRoundTrip()
{
    QFETCH(QString, path);
    Settings().LastDir = path;
    Settings().LastExportDir = path;
    Settings().Save();
    ResetSettings();
    QCOMPARE(Settings().LastDir, path);
    QCOMPARE(Settings().LastExportDir, path);
}

// Each CR and each LF in a value becomes one blank on save. "\r\n" becomes two blanks, as the
// expected text shows. The folder name therefore stays on one line, "Trennzeichen=2" never becomes
// a key, and the delimiter keeps its default 0.
void TstSettings::lineBreakInValueKeepsFileStructure()
{
    // A folder name with line breaks must not forge keys of its own.
    Settings().LastDir = u"/x\n[CSV]\r\nTrennzeichen=2"_s;
    Settings().Save();
    ResetSettings();
    QCOMPARE(Settings().CsvDelimiter, 0);
    QCOMPARE(Settings().LastDir, u"/x [CSV]  Trennzeichen=2"_s);
}

// The settings file is a symbolic link to a file in another folder. Reading follows the link, and
// the save writes through to the target while the settings path stays a link rather than becoming
// a regular file.
void TstSettings::symbolicLinkIsFollowed()
{
    const QString target = FHome->path() + u"/dotfiles/Quelvo.ini"_s;
    QVERIFY(QDir().mkpath(QFileInfo(target).path()));
    {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[CSV]\nTrennzeichen=2\n");
    }
    QVERIFY(QDir().mkpath(Folder()));
    // QFile::link creates IniPath as a link that points to target.
    QVERIFY(QFile::link(target, IniPath()));

    QCOMPARE(Settings().CsvDelimiter, 2);
    Settings().CsvDelimiter = 1;
    Settings().Save();
    QVERIFY(QFileInfo(IniPath()).isSymLink());
    QFile f(target);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().contains("\nTrennzeichen=1\n"));
}

void TstSettings::undecodableBytesKeepTheRest_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    // The bytes after "Langtext=" are not valid UTF-8. Only that value is lost; the delimiter on
    // the line before it still reads as 2.
    QTest::newRow("invalid UTF-8") << QByteArray("[CSV]\nTrennzeichen=2\nLangtext=\xFF\xFE\n")
                                   << u"CsvDelimiter"_s << QVariant(2);
    // The single byte that is not valid UTF-8 becomes one U+FFFD replacement character, and the
    // rest of the path is kept as it stood.
    QTest::newRow("Latin-1 umlaut")
        << QByteArray("[Allgemein]\nLetzterOrdner=/M\xFCller\nZugehoerigeDateien=0\n")
        << u"LastDir"_s << QVariant(u"/M\uFFFDller"_s);
    // The file ends in the middle of a multi-byte sequence with no line end, and the key before it
    // is still read.
    QTest::newRow("truncated sequence") << QByteArray("[Allgemein]\nZugehoerigeDateien=0\n\xE2\x82")
                                        << u"LoadRelated"_s << QVariant(false);
}

// A file edited in another character set is still read: only the bytes that are no UTF-8 are
// lost, and the next save keeps every other value.
void TstSettings::undecodableBytesKeepTheRest()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    WriteIni(file);
    QCOMPARE(FieldValue(Settings(), field), value);

    // Changing SearchLangtext makes this save write a changed value, and the reload then checks
    // that the damaged line's neighbour kept its value as well.
    Settings().SearchLangtext = true;
    Settings().Save();
    ResetSettings();
    QCOMPARE(FieldValue(Settings(), field), value);
    QCOMPARE(Settings().SearchLangtext, true);
}

void TstSettings::saveFailsOnDirectoryAtFilePath()
{
    // mkpath creates a directory under the settings file's own name, so opening that path as a
    // file must fail.
    QVERIFY(QDir().mkpath(IniPath()));
    TAppSettings &s = Settings();
    // A directory at the file's path does not make loading throw; the fields simply keep their
    // defaults.
    CheckDefaults(s);

    s.LoadRelated = false;
    const QString msg = SaveError(s);
    QVERIFY(!msg.isNull());
    QVERIFY2(msg.contains(IniPath()), qPrintable(msg));
    QVERIFY2(msg.contains(u"Einstellungsdatei"_s), qPrintable(msg));
    // A failed save leaves the fields as they were set, so nothing changed in memory is lost.
    QCOMPARE(s.LoadRelated, false);
    QVERIFY(QFileInfo(IniPath()).isDir());

    // The fields kept their values: the next successful save writes them.
    QVERIFY(QDir(IniPath()).removeRecursively());
    s.Save();
    QCOMPARE(ReadIni(), FreshFile);
}

// A plain file named Library stops mkpath from creating the settings folder under it.
void TstSettings::saveFailsWhenFolderCannotExist()
{
    // "Library" is a plain file, so the settings folder cannot be created, not even by root.
    QFile blocker(FHome->path() + u"/Library"_s);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    TAppSettings &s = Settings();
    CheckDefaults(s);
    s.CsvCols = u"ArtNr"_s;
    const QString msg = SaveError(s);
    QVERIFY(!msg.isNull());
    QVERIFY2(msg.contains(IniPath()), qPrintable(msg));
    QCOMPARE(s.CsvCols, u"ArtNr"_s);
    // Size 0 shows that Save wrote nothing into the blocking file.
    QCOMPARE(QFileInfo(blocker.fileName()).size(), 0);
}

void TstSettings::saveFailsInReadOnlyFolderAndKeepsOldFile()
{
    const QByteArray old = Bom + "[Allgemein]\nZugehoerigeDateien=0\nFremd=1\n";
    WriteIni(old);
    TAppSettings &s = Settings();
    QCOMPARE(s.LoadRelated, false);

    // The owner keeps read and execute access, so the old file can still be read for the
    // comparison afterwards.
    QVERIFY(QFile::setPermissions(Folder(), QFile::ReadOwner | QFile::ExeOwner));
    {
        // If the probe file can still be created, write protection has no effect (as for root), so
        // the test is skipped instead of failing.
        QFile probe(Folder() + u"/probe"_s);
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QSKIP("The folder stays writable (running as root)");
        }
    }
    s.LoadRelated = true;
    s.GridCols = u"EAN"_s;
    const QString msg = SaveError(s);
    QVERIFY(!msg.isNull());
    QVERIFY2(msg.contains(IniPath()), qPrintable(msg));
    // The old file's bytes are unchanged, including the unknown key Fremd.
    QCOMPARE(ReadIni(), old);
    // Exactly one file, hidden files included, means the failed save left no temporary or partial
    // file behind.
    QCOMPARE(QDir(Folder()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    QCOMPARE(s.GridCols, u"EAN"_s);
}

void TstSettings::failedWriteKeepsOldFile()
{
#ifdef Q_OS_UNIX
    // A file-size limit makes the write itself fail (like a full disk), also for root.
    const QByteArray old = Bom + "[Allgemein]\nZugehoerigeDateien=0\n";
    // The old file is 3 + 12 + 21 = 36 bytes, which is under the limit of 40. It is written before
    // the limit takes effect, and any rewrite that includes the long folder name goes over it.
    WriteIni(old);
    TAppSettings &s = Settings();
    s.LastDir = u"/ein/langer/Ordnername/der/nicht/mehr/passt"_s;

    QString msg;
    {
        // The limit applies only inside this block; once the block ends, writes of any size work
        // again.
        const TFileSizeLimit limit(40);
        QVERIFY(limit.Active());
        msg = SaveError(s);
    }

    QVERIFY(!msg.isNull());
    QVERIFY2(msg.contains(IniPath()), qPrintable(msg));
    QCOMPARE(ReadIni(), old);
    // No partial or temporary file is left next to the settings file.
    QCOMPARE(QDir(Folder()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // With the limit gone, the same object saves successfully. LoadRelated is still false, the
    // value loaded from the old file, so both that and the long path come back after the reload.
    s.Save();
    ResetSettings();
    QCOMPARE(Settings().LastDir, u"/ein/langer/Ordnername/der/nicht/mehr/passt"_s);
    QCOMPARE(Settings().LoadRelated, false);
#else
    QSKIP("needs a file-size limit");
#endif
}

// Runs the tests under a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(TstSettings)
#include "tst_settings.moc"
