#include "forms.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "dialogs/tcardman.h"
#include "dialogs/tdcon.h"
#include "dialogs/tcfvals.h"
#include "dialogs/tsetivlfrm.h"
#include "reports/tcvalsrep.h"
#include "reports/tdtpreview.h"
#include "reports/tdtpreviewr2k.h"
#include "reports/tdtpreviewr3k.h"
#include "reports/thrpreview.h"
#include "reports/thrpreviewr3k.h"
#include "dialogs/tprnivl.h"
#include "service/tdampform.h"
#include "service/tsmsg.h"
#include "dialogs/taboutform.h"
#include "main/tform1.h"
#include "dialogs/tconfig.h"
#include "dialogs/tdevdescr.h"
#include "views/tdf.h"

namespace kelvo {
namespace {

// The data window is a child of the main window's client area that fills it and offers no
// window buttons of its own.
void placeDataWindow(TForm1* mainWindow, TDF* dataWindow) {
    QMdiSubWindow* frame = mainWindow->mdiArea->addSubWindow(
        dataWindow, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    frame->setWindowState(Qt::WindowMaximized);
}

} // namespace

QList<QWidget*> createForms(MeterLink& link) {
    QList<QWidget*> forms;
    const auto created = [&forms](auto* form) {
        forms << form;
        return form;
    };
    // The main window comes first: the other windows are created after it has set up the
    // state they share. All others belong to it, so that they close with it.
    Form1 = created(new TForm1);
    DCon = created(new TDCon(&link, Form1));
    cValsRep = created(new TcValsRep(Form1));
    cfVals = created(new TcfVals(Form1));
    dtPreview = created(new TdtPreview(Form1));
    setIvlFrm = created(new TsetIvlFrm(Form1));
    DF = created(new TDF);
    placeDataWindow(Form1, DF);
    prnIvl = created(new TprnIvl(Form1));
    hrPreview = created(new ThrPreview(Form1));
    cardMan = created(new TcardMan(Form1));
    sMsg = created(new TsMsg(Form1));
    aboutForm = created(new TaboutForm(Form1));
    dampForm = created(new TdampForm(Form1));
    hrPreviewR3K = created(new ThrPreviewR3K(Form1));
    dtPreviewR3K = created(new TdtPreviewR3K(Form1));
    config = created(new Tconfig(Form1));
    devDescr = created(new TdevDescr(Form1));
    dtPreviewR2K = created(new TdtPreviewR2K(Form1));
    return forms;
}

void destroyForms() {
    delete Form1;
    Form1 = nullptr;
    DCon = nullptr;
    cValsRep = nullptr;
    cfVals = nullptr;
    dtPreview = nullptr;
    setIvlFrm = nullptr;
    DF = nullptr;
    prnIvl = nullptr;
    hrPreview = nullptr;
    cardMan = nullptr;
    sMsg = nullptr;
    aboutForm = nullptr;
    dampForm = nullptr;
    hrPreviewR3K = nullptr;
    dtPreviewR3K = nullptr;
    config = nullptr;
    devDescr = nullptr;
    dtPreviewR2K = nullptr;
}

} // namespace kelvo
