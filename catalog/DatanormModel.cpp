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
    const auto it = FIntern.find(value);
    if (it != FIntern.end())
        return *it;
    return *FIntern.insert(value.toString()).first;
}
