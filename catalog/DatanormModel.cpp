#include "catalog/DatanormModel.h"

QString TDnArticle::Kurztext() const
{
    if (!Kurztext1.isEmpty() && !Kurztext2.isEmpty() && !KtJoin)
        return Kurztext1 + u' ' + Kurztext2;
    return Kurztext1 + Kurztext2;
}

TDnCatalog::TDnCatalog() = default;

// Members go in reverse order of declaration: the lookup tables first, the articles last.
TDnCatalog::~TDnCatalog() = default;

QString TDnCatalog::Intern(QStringView value)
{
    if (value.isEmpty())
        return {};
    const auto it = FIntern.constFind(value);
    if (it != FIntern.cend())
        return *it;
    QString copy = value.toString();
    FIntern.insert(QStringView(copy), copy);
    return copy;
}

QString TDnCatalog::ShareRecent(QStringView value)
{
    constexpr size_t kSlots = 8192;
    if (value.isEmpty())
        return {};
    if (!FRecent)
        FRecent = std::make_unique<QString[]>(kSlots);
    QString &slot = FRecent[qHash(value) & (kSlots - 1)];
    if (slot != value)
        slot = value.toString();
    return slot;
}
