// The windows of the account sets are wired by their handlers' names alone. A handler that
// follows the naming rule but takes other parameters than its event hands would stay
// unconnected without a word (a right click, a key or a cell veto that never arrives), so
// no window of the folder may have one.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "WindowFixture.h"
#include "accountsets/ui/MyJcFz2DspKj.h"
#include "accountsets/ui/MyJcFz2FrmQtZT.h"
#include "accountsets/ui/MyJcFz2S.h"
#include "accountsets/ui/MyJcFz2S_dsp_gdzc.h"
#include "accountsets/ui/MyJcFz2S_set_dtyt.h"
#include "accountsets/ui/MyJcFz2S_set_gdzc.h"
#include "accountsets/ui/MyJcKjFz.h"
#include "accountsets/ui/MyJcKjFzFilt.h"
#include "accountsets/ui/MyJcKjFzHow.h"
#include "accountsets/ui/MyJcKm2S.h"
#include "accountsets/ui/MyJcKm2S_addNextKjdm.h"
#include "accountsets/ui/MyJcKm2S_sel1FzID.h"
#include "accountsets/ui/MyJcKm2S_set_sx.h"
#include "accountsets/ui/MyScZt.h"
#include "accountsets/ui/MyZTCopy.h"
#include "accountsets/ui/MyZTModiYM.h"
#include "accountsets/ui/MyZtAdd.h"
#include "accountsets/ui/MyZtDel.h"
#include "accountsets/ui/MyZtDel2.h"
#include "accountsets/ui/MyZtModi.h"
#include "platform/vcl/Forms.h"

namespace {

class HandlerWiring : public WindowFolder {};

}  // namespace

TEST_F(HandlerWiring, NoHandlerOfTheFolderMisfitsItsEvent) {
    const std::pair<const char*, std::function<QWidget*()>> windows[] = {
        {"TfrmZtAdd", [] { return new TfrmZtAdd; }},
        {"TfrmZtDel", [] { return new TfrmZtDel; }},
        {"TfrmZtDel2", [] { return new TfrmZtDel2; }},
        {"TfrmZTModiYM", [] { return new TfrmZTModiYM; }},
        {"TfrmZtModi", [] { return new TfrmZtModi; }},
        {"TfrmScZt", [] { return new TfrmScZt; }},
        {"TfrmZTCopy", [] { return new TfrmZTCopy; }},
        {"TfrmJcKjFz", [] { return new TfrmJcKjFz; }},
        {"TfrmJcKjFzHow", [] { return new TfrmJcKjFzHow; }},
        {"TfrmJcKjFzFilt", [] { return new TfrmJcKjFzFilt; }},
        {"TfrmJcKm2S", [] { return new TfrmJcKm2S; }},
        {"TfrmJcKm2S_addNextKjdm",
         [] {
             return new TfrmJcKm2S_addNextKjdm(QStringLiteral("1002001"), QStringLiteral("工行"),
                                               QStringLiteral("1002"), QStringLiteral("银行存款"));
         }},
        {"TfrmJcKm2S_sel1FzID", [] { return new TfrmJcKm2S_sel1FzID(AuxSubjectQuestion{}); }},
        {"TfrmJcKm2S_set_sx", [] { return new TfrmJcKm2S_set_sx; }},
        {"TfrmJcFz2S", [] { return new TfrmJcFz2S; }},
        {"TfrmJcFz2DspKj", [] { return new TfrmJcFz2DspKj; }},
        {"TfrmJcFz2FrmQtZT", [] { return new TfrmJcFz2FrmQtZT; }},
        {"TfrmJcFz2S_dsp_gdzc", [] { return new TfrmJcFz2S_dsp_gdzc; }},
        {"TfrmJcFz2S_set_gdzc", [] { return new TfrmJcFz2S_set_gdzc; }},
        {"TfrmJcFz2S_set_dtyt", [] { return new TfrmJcFz2S_set_dtyt; }},
    };
    for (const auto& [name, make] : windows) {
        const std::unique_ptr<QWidget> window(make());
        const QStringList misfits = vcl::handlerSignatureErrors(window.get());
        EXPECT_TRUE(misfits.isEmpty()) << name << ": " << misfits.join("; ").toStdString();
    }
}
