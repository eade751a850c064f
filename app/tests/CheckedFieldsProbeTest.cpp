// Every window the program can open, probed where two fields checked as the user leaves them stand
// side by side: users met such pairs refusing each other in turn for ever, a message, Enter, the
// other field's message, Enter, the first again, in the ledger, analysis and print windows,
// 凭证检查, 期末处理 and the voucher tools. For each pair of neighbouring checked fields (Tab going
// from one to the other) the probe makes both wrong (empty, or a value typed that the field
// refuses), Tabs out of the first (and Shift+Tabs out of the second): at most one message may come
// within a second, and where one comes the keyboard must end on the field left. And with the first
// checked field wrong, a click on each way out of the window (a button captioned 退出, 关闭 or
// 取消, or named so) must close the window without a word. The tables below name what a window's
// design does otherwise: a refusal that puts the keyboard into another field, a way out that does
// more than close; an entry met nowhere is an offender too. With KORVEL_CHECKED_FIELDS set, every
// pair and way out is printed with what it did.
#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <algorithm>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "accountsets/AccountSetRegistry.h"
#include "layout/EveryWindowFixture.h"
#include "platform/vcl/Fields.h"
#include "testsupport/ui/TabOrderCheck.h"
#include "testsupport/ui/TwoWrongFields.h"
#include "testsupport/ui/UserSteps.h"
#include "vouchers/ui/LaterWindows.h"

namespace {

// The steps after which a window shows checked fields it hides as it opens: the rule editor's
// period from one month to another, once a category is chosen.
const std::multimap<QString, std::vector<UserStep>> kStepsToCheckedFields = {
    {"TfrmJcAutoPz_set", {ChooseItem("rdoGrpLB", 0), ChooseItem("cmb_period", 3)}},
};

// Ways out whose click does more than close the window, and why: the probe holds them to nothing.
struct WayOutDoingMore {
    QString window, button, why;
};
const std::vector<WayOutDoingMore> kWaysOutDoingMore = {};

// Fields whose refusal puts the keyboard elsewhere than back in them by their window's design, and
// why: the probe holds them to their one message.
struct SentElsewhere {
    QString window, field, to, why;
};
const std::vector<SentElsewhere> kSentElsewhere = {
    {"TfrmScJd2", "edtM2", "edtM1",
     "a wrong 终止月 is refused against 起始月, and 科目汇总表 puts the keyboard into 起始月 for "
     "either month"},
    {"TfrmScPz4", "edtM2", "edtM1",
     "a wrong 终止月 is refused against 起始月, and 凭证相关信息 puts the keyboard into 起始月 for "
     "either month"},
    {"TfrmPzSr_FetchData", "edtM", "edtY",
     "leaving the month fetches the figures again, which checks the year first, and puts the "
     "keyboard into the year it refuses"},
};

// What a field is made wrong with: emptied, or a value typed that checks of years, months and
// numbers refuse.
const QString kWrongValues[] = {QString(), QStringLiteral("0"), QStringLiteral("99999")};

bool wayOutNamed(const QAbstractButton* b) {
    static const QStringList names = {QStringLiteral("btnExit"), QStringLiteral("btnClose"),
                                      QStringLiteral("btnCancel"), QStringLiteral("btnNO")};
    return IsWayOutCaption(b->text()) || names.contains(b->objectName());
}

QString nameOf(const QWidget* w) { return QString::fromStdString(ControlName(w)); }

// The stops of the shown window's Tab chain, each a checked field the user can type into or not.
struct Stop {
    QString name;
    bool checked = false;
};
std::vector<Stop> stopsOf(QWidget* window) {
    std::vector<Stop> stops;
    for (QWidget* w : TabChain(window)) {
        auto* field = qobject_cast<QLineEdit*>(w);
        stops.push_back({nameOf(w), field && vcl::hasExitCheck(field) && field->isEnabled() &&
                                        !field->isReadOnly()});
    }
    return stops;
}

// A field of the window by its name, as the chain named it.
QLineEdit* fieldNamed(QWidget* window, const QString& name) {
    return window->findChild<QLineEdit*>(name);
}

class CheckedFieldsOfEveryWindow : public EveryWindowTest {
protected:
    std::vector<LayoutOffender> offenders;
    QStringList printed;
    int pairsRefused = 0;  // pairs whose fields were both refused, each left in turn

    std::set<size_t> sentElsewhereMet;

    bool sentElsewhereOnPurpose(const QString& window, const QString& field, const QString& to) {
        for (size_t i = 0; i < kSentElsewhere.size(); ++i) {
            const SentElsewhere& e = kSentElsewhere[i];
            if (window == e.window && field == e.field && to == e.to) {
                sentElsewhereMet.insert(i);
                return true;
            }
        }
        return false;
    }

    void offend(const QString& window, const QString& control, const QString& fault) {
        offenders.push_back({window, control, fault});
    }

    // The window opened afresh, the steps taken, Act run on it.
    bool openAndStep(const OpenWindowAfresh& open, const std::vector<UserStep>& steps,
                     const std::function<void(QWidget*)>& act) {
        return open([&](QWidget* w) {
            if (!showActive(*w)) return;
            if (!steps.empty() && !TakeUserSteps(w, steps, rec)) return;
            act(w);
        });
    }

    // A window that opens with the keyboard in another checked field, wrong as it opens (a year
    // left empty), has it put right first, as its user does before going on to Left: a year typed,
    // or a month.
    static void putRightWhereItOpens(QWidget* w, QLineEdit* left, const ToldTexts& told) {
        auto* opensIn = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!opensIn || opensIn == left || !vcl::hasExitCheck(opensIn)) return;
        for (const QString& right : {QStringLiteral("2024"), QStringLiteral("1")}) {
            if (!IntoTheField(w, opensIn, right, KeysBy::Window, told)) return;
            QTest::mouseClick(left, Qt::LeftButton, {}, left->rect().center());
            QTest::qWait(50);
            if (QApplication::focusWidget() == left) return;
        }
    }

    // Left left by Way with Other holding Wrong too (set up as a window that opens it so: the user
    // could only type it there by leaving Left) and Left typed Wrong: what the user saw, or none
    // when the keyboard could not be brought into Left without a word.
    std::optional<FieldLeft> leaveOnce(const OpenWindowAfresh& open,
                                       const std::vector<UserStep>& steps, const QString& left,
                                       const QString& other, LeftBy way, const QString& wrong,
                                       QString& why) {
        std::optional<FieldLeft> seen;
        openAndStep(open, steps, [&](QWidget* w) {
            QLineEdit* l = fieldNamed(w, left);
            QLineEdit* o = fieldNamed(w, other);
            if (!l || !o) return;
            ToldTexts told(rec);
            const ScopedMessageSink here(told);
            putRightWhereItOpens(w, l, told);
            if (const testing::AssertionResult in =
                    IntoTheField(w, l, std::nullopt, KeysBy::Window, told);
                !in) {
                why = QString::fromStdString(in.message());
                return;
            }
            o->setText(wrong);
            if (const testing::AssertionResult in = IntoTheField(w, l, wrong, KeysBy::Window, told);
                !in) {
                why = QString::fromStdString(in.message());
                return;
            }
            seen = LeaveTheField(w, l, o, way, KeysBy::Window, told);
        });
        return seen;
    }

    // A pair left from Left towards Other by Way: made wrong with each value in turn until Left
    // refuses one; that leaving must say one thing and keep the keyboard in Left. The value Left
    // refused, if any.
    std::optional<QString> probePair(const QString& window, const OpenWindowAfresh& open,
                                     const std::vector<UserStep>& steps, const QString& left,
                                     const QString& other, LeftBy way) {
        const QString how = DescribeLeftBy(way) + QStringLiteral(" out of ") + left +
                            QStringLiteral(" towards ") + other;
        for (const QString& wrong : kWrongValues) {
            QString why;
            const std::optional<FieldLeft> seen =
                leaveOnce(open, steps, left, other, way, wrong, why);
            const QString with = QStringLiteral(" (both holding '%1')").arg(wrong);
            if (!seen) {
                printed << window + QStringLiteral(": ") + how + QStringLiteral(" not probed: ") +
                               why;
                return std::nullopt;
            }
            if (seen->told.empty()) continue;  // Left takes this value
            QString said;
            // Of a trap's thousands, the first few.
            for (size_t i = 0; i < seen->told.size() && i < 4; ++i)
                said += QStringLiteral(" '") + QString::fromStdString(seen->told[i]) +
                        QLatin1Char('\'');
            if (seen->told.size() > 4) said += QStringLiteral(" …");
            printed << window + QStringLiteral(": ") + how + with + QStringLiteral(": said") +
                           said + QStringLiteral(", keyboard on ") +
                           QString::fromStdString(seen->keyboardAt);
            if (seen->told.size() > 1)
                offend(window, left,
                       QStringLiteral("%1%2: %3 messages within a second:%4")
                           .arg(how, with)
                           .arg(seen->told.size())
                           .arg(said));
            else if (const QString at = QString::fromStdString(seen->keyboardAt);
                     at != left && !sentElsewhereOnPurpose(window, left, at))
                offend(window, left,
                       how + with + QStringLiteral(": refused, the keyboard ended on ") +
                           QString::fromStdString(seen->keyboardAt));
            return wrong;
        }
        printed << window + QStringLiteral(": ") + how + QStringLiteral(": every value taken");
        return std::nullopt;
    }

    // With Field wrong (Wrong typed and refused, the keyboard back in it), a click on Button: the
    // window closes and nothing is said.
    void probeWayOut(const QString& window, const OpenWindowAfresh& open,
                     const std::vector<UserStep>& steps, const QString& field, const QString& wrong,
                     const QString& button) {
        openAndStep(open, steps, [&](QWidget* w) {
            QLineEdit* f = fieldNamed(w, field);
            auto* b = w->findChild<QAbstractButton*>(button);
            if (!f || !b) return;
            ToldTexts told(rec);
            const ScopedMessageSink here(told);
            if (!IntoTheField(w, f, wrong, KeysBy::Window, told)) return;
            const FieldLeft refused =
                LeaveTheField(w, f, nullptr, LeftBy::Tab, KeysBy::Window, told);
            const bool wrongNow = refused.told.size() == 1 && refused.keyboard == f;
            const FieldLeft out =
                LeaveTheField(w, f, b, LeftBy::ClickOnTheWayOut, KeysBy::Window, told);
            printed << window + QStringLiteral(": ") + button + QStringLiteral(" clicked, ") +
                           field +
                           (wrongNow ? QStringLiteral(" wrong") : QStringLiteral(" taken")) +
                           (out.windowGone ? QStringLiteral(": closed")
                                           : QStringLiteral(": left open")) +
                           QStringLiteral(", %1 messages").arg(out.told.size());
            if (!out.windowGone)
                offend(window, button,
                       QStringLiteral("a click on it with %1 wrong leaves the window open")
                           .arg(field));
            for (const std::string& t : out.told)
                offend(window, button,
                       QStringLiteral("a click on it with %1 wrong says '%2'")
                           .arg(field, QString::fromStdString(t)));
        });
    }
};

}  // namespace

TEST_F(CheckedFieldsOfEveryWindow, TwoWrongFieldsSayOneThingAndEveryWayOutCloses) {
    const ShortcutToolRequest request = voucherMonth();
    std::set<QString> windows;
    std::set<std::pair<QString, QString>> doingMoreMet;
    for (const Made& m : everyWindow()) {
        windows.insert(m.name);
        // The voucher window's tools are handed its set and month, as it opens them.
        const OpenWindowAfresh open = afresh([&m, &request] {
            QWidget* w = m.make();
            if (auto* tool = dynamic_cast<ShortcutToolWindow*>(w))
                tool->SetShortcutRequest(request);
            return w;
        });
        std::vector<std::vector<UserStep>> states = {{}};
        const auto [from, to] = kStepsToCheckedFields.equal_range(m.name);
        for (auto row = from; row != to; ++row) states.push_back(row->second);
        for (const std::vector<UserStep>& steps : states) {
            const QString window =
                steps.empty() ? m.name
                              : m.name + QStringLiteral(" after ") + DescribeUserSteps(steps);
            std::vector<Stop> stops;
            QStringList waysOut;
            openAndStep(open, steps, [&](QWidget* w) {
                stops = stopsOf(w);
                for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
                    if (b->isVisible() && b->isEnabled() && wayOutNamed(b))
                        waysOut << b->objectName();
            });
            std::optional<QString> firstWrong;
            QString firstChecked;
            for (const Stop& s : stops)
                if (s.checked) {
                    firstChecked = s.name;
                    break;
                }
            if (firstChecked.isEmpty()) continue;
            for (size_t i = 0; i + 1 < stops.size(); ++i) {
                if (!stops[i].checked || !stops[i + 1].checked) continue;
                const QString& a = stops[i].name;
                const QString& b = stops[i + 1].name;
                const std::optional<QString> aWrong =
                    probePair(window, open, steps, a, b, LeftBy::Tab);
                const std::optional<QString> bWrong =
                    probePair(window, open, steps, b, a, LeftBy::ShiftTab);
                if (aWrong && bWrong) ++pairsRefused;
                if (a == firstChecked && aWrong) firstWrong = aWrong;
            }
            for (const QString& button : waysOut) {
                const auto more = std::find_if(kWaysOutDoingMore.begin(), kWaysOutDoingMore.end(),
                                               [&](const WayOutDoingMore& d) {
                                                   return d.window == m.name && d.button == button;
                                               });
                if (more != kWaysOutDoingMore.end()) {
                    doingMoreMet.insert({m.name, button});
                    continue;
                }
                probeWayOut(window, open, steps, firstChecked, firstWrong.value_or(QString()),
                            button);
            }
        }
    }
    for (const WayOutDoingMore& d : kWaysOutDoingMore)
        if (!doingMoreMet.count({d.window, d.button}))
            offend(
                d.window, d.button,
                QStringLiteral("named as doing more than close (%1), but met nowhere").arg(d.why));
    for (size_t i = 0; i < kSentElsewhere.size(); ++i)
        if (!sentElsewhereMet.count(i))
            offend(kSentElsewhere[i].window, kSentElsewhere[i].field,
                   QStringLiteral(
                       "named as refused with the keyboard sent to %1 (%2), but met nowhere")
                       .arg(kSentElsewhere[i].to, kSentElsewhere[i].why));
    if (!qEnvironmentVariableIsEmpty("KORVEL_CHECKED_FIELDS"))
        for (const QString& line : printed) std::cout << line.toStdString() << "\n";
    EXPECT_GT(pairsRefused, 0) << "no pair of wrong checked fields met in any window";
    EXPECT_TRUE(offenders.empty()) << offenders.size() << " offenders:\n"
                                   << DescribeOffenders(offenders);
}
