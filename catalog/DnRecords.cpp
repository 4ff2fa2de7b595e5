// The record parser: one DATANORM 4 or 5 record line applied to the catalog, and the operations
// on articles, prices, text blocks and D entries that the record types share.
#include "catalog/DatanormModel.h"
#include "catalog/DnFields.h"
#include "catalog/DnText.h"

using namespace Qt::Literals::StringLiterals;

namespace {

bool IsModeLetter(QChar c) noexcept
{
    return c == u'A' || c == u'L' || c == u'N' || c == u'X';
}

// A long-text key is usually the article's own number, its own key, or shared by neighbouring
// variants: reuse the number's storage, or the table of recent values.
void SetLangtextKey(TDnRecordContext &ctx, TDnArticle &a, qsizetype index)
{
    if (ctx.Mode == u'A' && ctx.Raw(index).isEmpty())
        return;
    const QStringView key = ctx.Field(index);
    if (key == a.ArtNr)
        a.LangtextKey = a.ArtNr;
    else
        a.LangtextKey = ctx.FieldRecent(index);
}

// Both short-text fields decide KtJoin; a change record that leaves both empty keeps it.
void SetKtJoin(const TDnRecordContext &ctx, TDnArticle &a, qsizetype k1, qsizetype k2)
{
    const QStringView raw1 = ctx.Raw(k1);
    const QStringView raw2 = ctx.Raw(k2);
    if (ctx.Mode != u'A' || !raw1.isEmpty() || !raw2.isEmpty())
        a.KtJoin = IsKurztextSplit(raw1, raw2);
}

// First text of a product group key wins under the key without main group.
void AddWG(QHash<QString, QString> &wg, QStringView hwg, QStringView group, const QString &text)
{
    QString key;
    key.reserve(hwg.size() + 1 + group.size());
    key.append(hwg).append(u'|').append(group);
    wg.insert(key, text);
    const QString bare = key.sliced(hwg.size());
    if (!wg.contains(bare))
        wg.insert(bare, text);
}

// A discount group record: the group key in field `key`, then kind (empty reads as percent
// off), value and text; the last definition of a group wins.
void AddRabattGroup(TDnRecordContext &ctx, QHash<QString, TDnRabatt> &table, qsizetype key)
{
    TDnRabatt r;
    if (!ParseRabatt(FieldOrOne(ctx, key + 1), ctx.Raw(key + 2), r))
        return;
    r.Text = ctx.FieldStr(key + 3);
    table.insert(ctx.FieldStr(key), r);
}

// The discount part of a price record: three kind and value pairs from field first on. They
// replace the article's discounts only when the price is a list price (kind 1) and given. In
// DATANORM 4 the kind "0" carries the discount group instead of a discount.
void SetPriceRabatte(TDnRecordContext &ctx, TDnArticle &a, qsizetype kindField,
                     qsizetype priceField, qsizetype first, TDnFormat format)
{
    if (ToIntDef(ctx.Field(kindField), 1) != 1 || ctx.Field(priceField).isEmpty())
        return;
    ctx.Rabatte.clear();
    for (qsizetype k = first; k <= first + 4; k += 2) {
        if (format == dfDN4 && ctx.Field(k) == u"0") {
            if (!ctx.Field(k + 1).isEmpty())
                a.RabGr = ctx.FieldShared(k + 1);
        } else {
            AddArtRabatt(ctx, ctx.Raw(k), ctx.Raw(k + 1));
        }
    }
    a.ArtRabatt = ctx.Rabatte;
}

} // namespace

void TDnCatalog::ParseRecord(TDnFormat format, QStringView line, TDnSourceInfo &info)
{
    if (line.isEmpty())
        return;
    const QChar letter = line.front();
    if (letter == u'V') {
        ParseVorlauf(line, info);
        return;
    }

    TDnRecordContext ctx;
    ctx.Cat = this;
    ctx.Letter = letter;
    SplitFields(line, ctx.Fields);
    if (ctx.Fields.size() >= 2) {
        const QStringView m = ctx.Field(1);
        if (m.size() == 1) {
            const QChar c = AsciiUpper(m.front());
            if (IsModeLetter(c))
                ctx.Mode = c;
        }
    }
    ++info.Records;

    if (format == dfDN5)
        ParseRecordDN5(ctx, info);
    else
        ParseRecordDN4(ctx);
}

void TDnCatalog::ParseRecordDN5(TDnRecordContext &ctx, TDnSourceInfo &info)
{
    switch (ctx.Letter.unicode()) {
    case u'A': {
        TDnFieldPack pack;
        bool added = false;
        TDnArticle *a = FindOrAddArticle(ctx.Field(2), ctx.Mode, pack, added);
        if (!a)
            return;
        SetFieldPacked(ctx, pack, a->Kurztext1, 3);
        SetFieldPacked(ctx, pack, a->Kurztext2, 4);
        SetKtJoin(ctx, *a, 3, 4);
        SetFieldShared(ctx, a->ME, 5);
        if (!ctx.Field(7).isEmpty())
            a->PE = PriceUnitFactor(ctx.Raw(7), dfDN5);
        SetPrice(a, ctx.Raw(6), ctx.Raw(8));
        SetFieldShared(ctx, a->RabGr, 9);
        SetFieldShared(ctx, a->HWG, 10);
        SetFieldShared(ctx, a->WG, 11);
        SetFieldRecentPacked(ctx, pack, a->Matchcode, 12);
        SetFieldShared(ctx, a->AltKurz, 13);
        SetFieldPacked(ctx, pack, a->AltArtNr, 14);
        SetFieldShared(ctx, a->Hersteller, 15);
        SetFieldPacked(ctx, pack, a->HerstArtNr, 16);
        SetFieldRecentPacked(ctx, pack, a->HerstTyp, 17);
        SetFieldPacked(ctx, pack, a->EAN, 18);
        SetFieldPacked(ctx, pack, a->BildKey, 19);
        SetFieldNoZero(ctx, a->VPE, 20);
        SetFieldRecentPacked(ctx, pack, a->Katalogseite, 21);
        SetFieldShared(ctx, a->Textkz, 22);
        SetFieldNoZero(ctx, a->Kostenart, 24);
        SetFieldShared(ctx, a->Lager, 25);
        LagerText(*a);
        SetFieldShared(ctx, a->RefKurz, 26);
        SetFieldPacked(ctx, pack, a->RefArtNr, 27);
        try {
            pack.Flush();
            if (added)
                FIndex.insert(a->ArtNr, a);
        } catch (...) {
            if (added)
                Articles.pop_back(); // no article without its entry
            throw;
        }
        SetLangtextKey(ctx, *a, 23); // may share the number, which is set now
        a->Anbindung = a->BildKey;
        a->LangDone = false;
        return;
    }
    case u'B':
        if (ctx.Mode == u'L')
            GetArticle(ctx.FieldStr(2), u'L');
        else if (ctx.Mode == u'A')
            RenameArticle(ctx.FieldStr(2), ctx.FieldStr(3));
        return;
    case u'D': {
        TDnArticle *a = ArticleForDRecord(ctx, ctx.FieldStr(2));
        if (a)
            AddDEntry(ctx, *a, ctx.Raw(3), ctx.Raw(4), ctx.Raw(6), ctx.Raw(5));
        return;
    }
    case u'E':
        info.EndCount = ToIntDef(ctx.Field(1), 0);
        return;
    case u'G': {
        const QString key = ctx.FieldStr(2);
        if (ctx.Mode == u'L') {
            FBilder.remove(key);
            return;
        }
        if (key.isEmpty() || FBilder.contains(key))
            return;
        const QStringView ext = ctx.Field(6);
        QString name = ctx.FieldStr(5);
        if (!ext.isEmpty())
            name.append(u'.').append(ext);
        FBilder.insert(key, name);
        return;
    }
    case u'K':
        return;
    case u'P': {
        TDnArticle *a = FindPricedArticle(ctx.Field(1));
        if (!a) {
            ++CntPreiseOhneArtikel;
            return;
        }
        SetPrice(a, ctx.Raw(2), ctx.Raw(4));
        if (!ctx.Field(3).isEmpty())
            a->PE = PriceUnitFactor(ctx.Raw(3), dfDN5);
        if (!ctx.Field(5).isEmpty())
            a->RabGr = ctx.FieldShared(5);
        SetPriceRabatte(ctx, *a, 2, 4, 6, dfDN5);
        ++CntPreise;
        return;
    }
    case u'R':
        AddRabattGroup(ctx, FRabatt, 1);
        return;
    case u'S': {
        const QStringView group = ctx.Field(2);
        if (!group.isEmpty())
            AddWG(FWG, ctx.Field(1), group, ctx.FieldStr(3));
        else
            FHWG.insert(ctx.FieldStr(1), ctx.FieldStr(3));
        return;
    }
    case u'T': {
        const QStringView key = ctx.Field(2);
        StartTextBlock(ctx, FTexts, key);
        if (ctx.Mode == u'L')
            return;
        AddTextLine(FTexts, key, ToIntDef(ctx.Field(4), 0), RightTrimCtl(ctx.Raw(5)));
        return;
    }
    default:
        ++FUnknown[ctx.Letter];
        return;
    }
}

void TDnCatalog::ParseRecordDN4(TDnRecordContext &ctx)
{
    switch (ctx.Letter.unicode()) {
    case u'A': {
        if (ctx.Mode == u'X') {
            RenameArticle(ctx.FieldStr(2), ctx.FieldStr(4));
            return;
        }
        TDnArticle *a = GetArticle(ctx.FieldStr(2), ctx.Mode);
        if (!a)
            return;
        SetFieldShared(ctx, a->Textkz, 3);
        TDnFieldPack pack;
        SetFieldPacked(ctx, pack, a->Kurztext1, 4);
        SetFieldPacked(ctx, pack, a->Kurztext2, 5);
        pack.Flush();
        SetKtJoin(ctx, *a, 4, 5);
        if (ctx.Mode != u'A' || !ctx.Field(7).isEmpty())
            a->PE = PriceUnitFactor(ctx.Raw(7), dfDN4);
        SetFieldShared(ctx, a->ME, 8);
        SetPrice(a, ctx.Raw(6), ctx.Raw(9));
        SetFieldShared(ctx, a->RabGr, 10);
        SetFieldShared(ctx, a->HWG, 11);
        SetLangtextKey(ctx, *a, 12);
        a->LangDone = false;
        return;
    }
    case u'B': {
        TDnArticle *a = GetArticle(ctx.FieldStr(2), ctx.Mode);
        if (!a)
            return;
        SetFieldRecent(ctx, a->Matchcode, 3);
        TDnFieldPack pack;
        SetFieldPacked(ctx, pack, a->AltArtNr, 4);
        SetFieldRecent(ctx, a->Katalogseite, 5);
        SetFieldPacked(ctx, pack, a->EAN, 9);
        SetFieldPacked(ctx, pack, a->Anbindung, 10);
        SetFieldPacked(ctx, pack, a->RefArtNr, 15);
        pack.Flush();
        // A connection number that looks like a file name ("bild.jpg") names the image.
        if (a->Anbindung.indexOf(u'.') >= 1) {
            a->BildKey = a->Anbindung;
            FBilder.insert(a->Anbindung, a->Anbindung);
        }
        SetFieldShared(ctx, a->WG, 11);
        SetFieldNoZero(ctx, a->Kostenart, 12);
        SetFieldNoZero(ctx, a->VPE, 13);
        SetFieldShared(ctx, a->RefKurz, 14);
        if (a->RefArtNr == a->EAN)
            a->RefArtNr.clear();
        return;
    }
    case u'D': {
        TDnArticle *a = ArticleForDRecord(ctx, ctx.FieldStr(2));
        if (!a)
            return;
        AddDEntry(ctx, *a, ctx.Raw(3), ctx.Raw(4), ctx.Raw(5), ctx.Raw(6));
        AddDEntry(ctx, *a, ctx.Raw(7), ctx.Raw(8), ctx.Raw(9), ctx.Raw(10));
        return;
    }
    case u'T':
    case u'E': {
        TDnTextStore &store = ctx.Letter == u'T' ? FTexts : FEBlocks;
        const QStringView key = ctx.Field(2);
        StartTextBlock(ctx, store, key);
        if (ctx.Mode == u'L')
            return;
        for (const qsizetype slot : {qsizetype(4), qsizetype(7)}) {
            const QStringView number = ctx.Field(slot);
            const QStringView text = ctx.Raw(slot + 2);
            if (number.isEmpty() && TrimCtl(text).isEmpty())
                continue;
            AddTextLine(store, key, ToIntDef(number, 0), RightTrimCtl(text));
        }
        return;
    }
    case u'K':
        return;
    case u'P': {
        // Up to three articles per line, nine fields each: number, price kind, price and three
        // discount pairs.
        for (qsizetype i = 2; i < ctx.Fields.size(); i += 9) {
            const QStringView number = ctx.Field(i);
            if (number.isEmpty())
                continue;
            TDnArticle *a = FindPricedArticle(number);
            if (!a) {
                ++CntPreiseOhneArtikel;
                continue;
            }
            SetPrice(a, ctx.Raw(i + 1), ctx.Raw(i + 2));
            SetPriceRabatte(ctx, *a, i + 1, i + 2, i + 3, dfDN4);
            ++CntPreise;
        }
        return;
    }
    case u'R':
        AddRabattGroup(ctx, FRabatt, 2);
        return;
    case u'S': {
        const QStringView hwg = ctx.Field(2);
        if (!hwg.isEmpty())
            FHWG.insert(hwg.toString(), ctx.FieldStr(3));
        const QStringView group = ctx.Field(4);
        if (!group.isEmpty())
            AddWG(FWG, hwg, group, ctx.FieldStr(5));
        return;
    }
    default:
        ++FUnknown[ctx.Letter];
        return;
    }
}

TDnArticle *TDnCatalog::GetArticle(const QString &number, QChar mode)
{
    if (number.isEmpty())
        return nullptr;
    if (mode == u'L') {
        const auto it = FIndex.find(number);
        if (it == FIndex.end())
            return nullptr;
        it.value()->Deleted = true;
        FIndex.erase(it);
        ++CntDeleted;
        return nullptr;
    }
    // One hash lookup whether the article exists or not.
    TDnArticle *&slot = FIndex[number];
    if (slot)
        return slot;
    try {
        Articles.push_back(std::make_unique<TDnArticle>(number));
    } catch (...) {
        FIndex.remove(number); // no entry without its article
        throw;
    }
    slot = Articles.back().get();
    return slot;
}

TDnArticle *TDnCatalog::FindPricedArticle(QStringView number)
{
    // Price files mostly list the articles in the order of the article file: the next few
    // articles after the last one found are compared in memory order before the index is asked,
    // whose lookups each miss the cache. Live articles have distinct numbers, so the answer is
    // the index's.
    const size_t count = Articles.size();
    for (size_t i = FPriceNext, end = std::min(count, FPriceNext + 4); i < end; ++i) {
        TDnArticle *a = Articles[i].get();
        if (!a->Deleted && QStringView(a->ArtNr) == number) {
            FPriceNext = i + 1;
            return a;
        }
    }
    // Price records only look articles up: a key over the line's own characters spares a copy.
    return FIndex.value(QString::fromRawData(number.data(), number.size()), nullptr);
}

TDnArticle *TDnCatalog::FindOrAddArticle(QStringView number, QChar mode, TDnFieldPack &pack,
                                         bool &added)
{
    added = false;
    if (mode == u'L' || number.isEmpty())
        return GetArticle(number.toString(), mode);
    if (TDnArticle *a = FIndex.value(QString::fromRawData(number.data(), number.size()), nullptr))
        return a;
    Articles.push_back(std::make_unique<TDnArticle>());
    TDnArticle *a = Articles.back().get();
    pack.Add(a->ArtNr, number);
    added = true;
    return a;
}

void TDnCatalog::RenameArticle(const QString &oldNumber, const QString &newNumber)
{
    if (oldNumber.isEmpty() || newNumber.isEmpty() || oldNumber == newNumber)
        return;
    const auto it = FIndex.find(oldNumber);
    if (it == FIndex.end())
        return;
    if (FIndex.contains(newNumber)) {
        // One-pass arg(): a "%1" inside a number is not expanded again.
        Log.append(u"Artikelnummer %1 → %2 nicht geändert: %3 existiert bereits"_s.arg(
            oldNumber, newNumber, newNumber));
        return;
    }
    TDnArticle *a = it.value();
    FIndex.erase(it);
    a->ArtNr = newNumber;
    FIndex.insert(newNumber, a);
    ++CntRenamed;
}

void TDnCatalog::SetPrice(TDnArticle *a, QStringView kindText, QStringView priceText)
{
    if (!a)
        return;
    const int kind = ToIntDef(TrimCtl(kindText), 1);
    double value = 0;
    if (!ParsePrice(priceText, value) || value == 0) {
        if (kind == 9)
            a->PreisHinweis = u"Preis auf Anfrage"_s;
        return;
    }
    switch (kind) {
    case 2:
    case 3:
    case 9:
        a->Nettopreis = value;
        a->HasNetto = true;
        a->LastPK = 2;
        if (kind == 2)
            a->PreisHinweis.clear();
        else if (kind == 3)
            a->PreisHinweis = u"Werkspreis"_s;
        else
            a->PreisHinweis = u"Preis auf Anfrage (Richtpreis)"_s;
        return;
    case 4:
        a->UVP = value;
        a->HasUVP = true;
        return;
    default:
        a->Listenpreis = value;
        a->HasListe = true;
        a->LastPK = 1;
        a->PreisHinweis.clear();
        return;
    }
}

void TDnCatalog::AddTextLine(TDnTextStore &store, QStringView key, int number, QStringView text)
{
    if (key.isEmpty())
        return;
    // The key through the table of recent values: it shares the characters of the article's
    // LangtextKey read just before.
    if (!FLastLines)
        FLastLines = &store[ShareRecent(key)];
    FLastLines->append(TDnLine{number, ShareRecent(text)});
    ++CntTextLines;
}

void TDnCatalog::EndTextBlock()
{
    // Lists grow in steps; a finished block keeps only what it holds.
    if (FLastLines)
        FLastLines->squeeze();
    FLastLines = nullptr;
}

void StartTextBlock(TDnRecordContext &ctx, TDnTextStore &store, QStringView key)
{
    TDnCatalog &cat = *ctx.Cat;
    const QString &last = cat.FLastTKey;
    // Compared in place: a run of text records for one block builds no key string.
    const bool sameBlock = last.size() == key.size() + 1 && last.front() == ctx.Letter &&
                           QStringView(last).sliced(1) == key;
    if (!sameBlock)
        cat.EndTextBlock();
    if (ctx.Mode == u'L' || (ctx.Mode == u'A' && !sameBlock)) {
        cat.FLastLines = nullptr;
        store.remove(QString::fromRawData(key.data(), key.size()));
    }
    if (!sameBlock) {
        QString next;
        next.reserve(key.size() + 1);
        next.append(ctx.Letter).append(key);
        cat.FLastTKey = std::move(next);
    }
}

TDnArticle *ArticleForDRecord(TDnRecordContext &ctx, const QString &number)
{
    TDnCatalog &cat = *ctx.Cat;
    if (ctx.Mode == u'L') {
        if (TDnArticle *a = cat.FIndex.value(number, nullptr)) {
            a->DLines.reset();
            a->LangDone = false;
        }
        return nullptr;
    }
    TDnArticle *a = cat.GetArticle(number, u'N');
    if (a && ctx.Mode == u'A' && number != cat.FLastDArt && a->DLines) {
        a->DLines->clear();
        a->LangDone = false;
    }
    cat.FLastDArt = number;
    return a;
}

void AddDEntry(TDnRecordContext &ctx, TDnArticle &a, QStringView numberText, QStringView kindText,
               QStringView keyText, QStringView text)
{
    const QStringView number = TrimCtl(numberText);
    const QStringView kind = TrimCtl(kindText);
    if (number.isEmpty() && kind.isEmpty())
        return;
    TDnDEntry e;
    e.No = ToIntDef(number, 0);
    e.Kz = kind.isEmpty() ? QChar(u'F') : AsciiUpper(kind.front());
    e.Key = ctx.Cat->ShareRecent(TrimCtl(keyText));
    e.Text = ctx.Cat->ShareRecent(RightTrimCtl(text));
    if (!a.DLines)
        a.DLines = std::make_unique<QList<TDnDEntry>>();
    a.DLines->append(std::move(e));
    a.LangDone = false;
}
