// The user's settings: one INI file below the home folder, rewritten whole on every change.
#pragma once

#include <QString>

class TAppSettings
{
public:
    TAppSettings();

    // The settings folder (created on every call, with missing parents).
    static QString AppDataDir();

    // Reads the file into the fields; a missing file leaves them as they are.
    void Load();
    // Rewrites the file in one step, keeping sections and keys we do not know. Throws EDnError
    // (German message) when the file cannot be written; the fields keep their values.
    void Save();

    const QString &FileName() const { return FFileName; }

    QString LastDir;
    QString LastExportDir;
    bool LoadRelated = true;
    bool SearchLangtext = false;
    QString GridCols;
    QString CsvCols;
    int CsvDelimiter = 0;
    bool CsvDecimalComma = true;
    int CsvEncoding = 0;
    int CsvLangMode = 0;
    bool CsvHeader = true;
    bool CsvPerUnit = false;
    int ExportFormat = 0;

private:
    QString FFileName;
};

// The one settings object, created and loaded on first use.
TAppSettings &Settings();
// Drops the settings object so that the next Settings() reads the file again (tests only).
void ResetSettings();

// The home folder joined with "Library/Application Support".
QString AppSupportDir();
