/*
 * Holds the settings object and maps its fields to keys in three INI sections. Settings() creates
 * the object on first call and loads it from Quelvo.ini in the QUELVO folder under the home
 * folder's Library/Application Support. Save reads the current file again so that keys and
 * comments it does not set are kept, overwrites each known key and replaces the file in one step,
 * throwing EDnError on failure. ResetSettings drops the object so that the next Settings() reads
 * the file again.
 */
#include "app/uSettings.h"

#include "app/uIniFile.h"
#include "catalog/DatanormModel.h"
#include "export/DnWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <vector>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <pwd.h>
#include <unistd.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace {
std::unique_ptr<TAppSettings> &Instance()
{
    // A function-local static, so the pointer is initialised on first use, whatever the order in
    // which other files' statics are set up.
    static std::unique_ptr<TAppSettings> instance;
    return instance;
}

const QString SecAllgemein = u"Allgemein"_s;
const QString SecTabelle = u"Tabelle"_s;
const QString SecCsv = u"CSV"_s;

// The file as INI structure; false when it is missing or unreadable (such a file counts as no
// file, so that the program still starts with its defaults).
bool ReadIni(const QString &fileName, TIniFile &ini)
{
    // A missing file is not an error: Load keeps the defaults and Save starts from an empty
    // structure.
    if (!QFileInfo::exists(fileName))
        return false;
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    // A read error counts as no file, so a partly read file is never parsed.
    if (f.error() != QFileDevice::NoError)
        return false;
    ini.Parse(TIniFile::DecodeUtf8(bytes));
    return true;
}

// HOME, or the home folder of the user account when HOME is empty or unset (Qt would give "/"
// then).
QString HomeFolder()
{
    const QString home = qEnvironmentVariable("HOME");
    if (!home.isEmpty())
        return home;
#ifdef Q_OS_UNIX
    // sysconf gives -1 when it reports no limit; 16384 bytes is then the starting size.
    const long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? std::size_t(size) : 16384);
    passwd entry{};
    passwd *found = nullptr;
    int rc = 0;
    // getpwuid_r returns ERANGE when the buffer is too small; the buffer doubles while below 1
    // MiB, e.g. 16384, 32768, … up to 1048576, where retries stop.
    while ((rc = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < (std::size_t(1) << 20))
        buffer.resize(buffer.size() * 2);
    // An empty home entry counts as none.
    if (rc == 0 && found && found->pw_dir && *found->pw_dir)
        return QFile::decodeName(found->pw_dir);
#endif
    // Used when neither HOME nor the account entry gives a folder, and on non-Unix systems.
    return QDir::homePath();
}

[[noreturn]] void ThrowWriteError(const QString &fileName, const QString &reason)
{
    throw EDnError(u"Die Einstellungsdatei „%1“ kann nicht geschrieben werden: %2"_s.arg(
        QDir::toNativeSeparators(fileName), reason));
}
} // namespace

QString AppSupportDir()
{
    return HomeFolder() + u"/Library/Application Support"_s;
}

// The file name is fixed at construction; AppDataDir creates the folder at this point.
TAppSettings::TAppSettings() : FFileName(AppDataDir() + u"/Quelvo.ini"_s) {}

QString TAppSettings::AppDataDir()
{
    const QString dir = AppSupportDir() + u"/QUELVO"_s;
    QDir().mkpath(dir);
    return dir;
}

void TAppSettings::Load()
{
    TIniFile ini;
    if (!ReadIni(FFileName, ini))
        return;
    // Each default matches the field initialiser, so a key missing from the file resets its field
    // to the same value as having no file.
    LastDir = ini.ReadString(SecAllgemein, u"LetzterOrdner", QString());
    LastExportDir = ini.ReadString(SecAllgemein, u"LetzterExportOrdner", QString());
    LoadRelated = ini.ReadBool(SecAllgemein, u"ZugehoerigeDateien", true);
    SearchLangtext = ini.ReadBool(SecAllgemein, u"LangtextDurchsuchen", false);
    GridCols = ini.ReadString(SecTabelle, u"Spalten", QString());
    CsvCols = ini.ReadString(SecCsv, u"Spalten", QString());
    CsvDelimiter = ini.ReadInteger(SecCsv, u"Trennzeichen", 0);
    CsvDecimalComma = ini.ReadBool(SecCsv, u"DezimalKomma", true);
    CsvEncoding = ini.ReadInteger(SecCsv, u"Zeichensatz", 0);
    CsvLangMode = ini.ReadInteger(SecCsv, u"Langtext", 0);
    CsvHeader = ini.ReadBool(SecCsv, u"Kopfzeile", true);
    CsvPerUnit = ini.ReadBool(SecCsv, u"PreisJeEinheit", false);
    ExportFormat = ini.ReadInteger(SecCsv, u"Dateiformat", 0);
}

void TAppSettings::Save()
{
    TIniFile ini;
    // On a missing or unreadable file ini stays empty and only the known keys are written.
    ReadIni(FFileName, ini);
    ini.WriteString(SecAllgemein, u"LetzterOrdner", LastDir);
    ini.WriteString(SecAllgemein, u"LetzterExportOrdner", LastExportDir);
    ini.WriteBool(SecAllgemein, u"ZugehoerigeDateien", LoadRelated);
    ini.WriteBool(SecAllgemein, u"LangtextDurchsuchen", SearchLangtext);
    ini.WriteString(SecTabelle, u"Spalten", GridCols);
    ini.WriteString(SecCsv, u"Spalten", CsvCols);
    ini.WriteInteger(SecCsv, u"Trennzeichen", CsvDelimiter);
    ini.WriteBool(SecCsv, u"DezimalKomma", CsvDecimalComma);
    ini.WriteInteger(SecCsv, u"Zeichensatz", CsvEncoding);
    ini.WriteInteger(SecCsv, u"Langtext", CsvLangMode);
    ini.WriteBool(SecCsv, u"Kopfzeile", CsvHeader);
    ini.WriteBool(SecCsv, u"PreisJeEinheit", CsvPerUnit);
    ini.WriteInteger(SecCsv, u"Dateiformat", ExportFormat);

    // Written beside the file and renamed over it: a crash or a full disk leaves the old file.
    QString reason;
    // The exception carries the file name with native separators and the reason ReplaceFile gave.
    if (!ReplaceFile(FFileName, ini.ToBytes(), reason))
        ThrowWriteError(FFileName, reason);
}

TAppSettings &Settings()
{
    auto &instance = Instance();
    if (!instance) {
        instance = std::make_unique<TAppSettings>();
        // Load runs only on creation; later calls return the same object without reading the file.
        instance->Load();
    }
    return *instance;
}

void ResetSettings()
{
    // The next Settings() builds a fresh object; references obtained before this call no longer
    // refer to a live object.
    Instance().reset();
}
