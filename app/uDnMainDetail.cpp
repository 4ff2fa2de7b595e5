#include "app/uDnMain.h"

void TFrmMain::ShowDetail(TDnArticle *a)
{
    FCurrent = a;
}
