// Companion files of a delivery: the price, group and discount files lying next to the article
// file that the user opened.
#include "catalog/DatanormModel.h"
#include "catalog/DnReader.h"
#include "catalog/DnText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

bool IsDeliveryBase(QStringView base)
{
    return AsciiEqualsCI(base, u"DATANORM") || AsciiEqualsCI(base, u"DATPREIS");
}

// Sorted, case ignored (ASCII), and without a second entry that equals one it holds.
void AddSorted(QStringList &list, const QString &path)
{
    const auto it =
        std::lower_bound(list.begin(), list.end(), path, [](const QString &a, const QString &b) {
            return AsciiCompareCI(a, b) < 0;
        });
    if (it != list.end() && AsciiEqualsCI(*it, path))
        return;
    list.insert(it, path);
}

} // namespace

bool LooksLikeDatanorm(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    char head[4];
    const qint64 got = f.read(head, sizeof head);
    if (got < 2)
        return false;
    return head[0] >= 'A' && head[0] <= 'Z' && (head[1] == ';' || head[1] == ' ');
}

QStringList FindRelatedFiles(const QString &path)
{
    QStringList result;
    AddSorted(result, path);
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString folder = path.left(slash + 1); // companions keep the spelling of the opened path
    const QStringView fileName = QStringView(path).sliced(slash + 1);
    if (!IsDeliveryBase(BaseNameOf(fileName)))
        return result;

    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden, QDir::NoSort);
    for (const QString &name : names) {
        if (!IsDeliveryBase(BaseNameOf(name)) || !IsDatanormFile(name))
            continue;
        const QString candidate = folder + name;
        if (QFileInfo(candidate).size() <= 0 || !LooksLikeDatanorm(candidate))
            continue;
        AddSorted(result, candidate);
    }
    return result;
}
