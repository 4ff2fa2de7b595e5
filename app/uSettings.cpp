#include "app/uSettings.h"

#include "app/uIniFile.h"
#include "catalog/DatanormModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {
std::unique_ptr<TAppSettings> &Instance()
{
    static std::unique_ptr<TAppSettings> instance;
    return instance;
}

const QString SecAllgemein = u"Allgemein"_s;
const QString SecTabelle = u"Tabelle"_s;
const QString SecCsv = u"CSV"_s;

// The file as INI structure; false when it is missing, unreadable or no UTF-8 text (a file we
// cannot make sense of counts as no file, so that the program still starts with its defaults).
bool ReadIni(const QString &fileName, TIniFile &ini)
{
    if (!QFileInfo::exists(fileName))
        return false;
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return false;
    QString text;
    if (!TIniFile::DecodeUtf8(bytes, text))
        return false;
    ini.Parse(text);
    return true;
}

[[noreturn]] void ThrowWriteError(const QString &fileName, const QString &reason)
{
    throw EDnError(u"Die Einstellungsdatei „%1“ kann nicht geschrieben werden: %2"_s.arg(
        QDir::toNativeSeparators(fileName), reason));
}
} // namespace

QString AppSupportDir()
{
    QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty())
        home = QDir::homePath();
    return home + u"/Library/Application Support"_s;
}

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
    // Unbuffered, so that a short write is seen here and not lost in the flush on commit.
    const QByteArray bytes = ini.ToBytes();
    QSaveFile f(FFileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        ThrowWriteError(FFileName, f.errorString());
    for (qsizetype done = 0; done < bytes.size();) {
        const qint64 n = f.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            const QString reason = f.errorString();
            f.cancelWriting();
            ThrowWriteError(FFileName, reason);
        }
        done += n;
    }
    if (!f.commit())
        ThrowWriteError(FFileName, f.errorString());
}

TAppSettings &Settings()
{
    auto &instance = Instance();
    if (!instance) {
        instance = std::make_unique<TAppSettings>();
        instance->Load();
    }
    return *instance;
}

void ResetSettings()
{
    Instance().reset();
}
