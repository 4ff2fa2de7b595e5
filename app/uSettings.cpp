#include "app/uSettings.h"

#include <QDir>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {
std::unique_ptr<TAppSettings> &Instance()
{
    static std::unique_ptr<TAppSettings> instance;
    return instance;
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

void TAppSettings::Load() {}

void TAppSettings::Save() {}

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
