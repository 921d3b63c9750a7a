#include "framework/app/Window.h"
#include "framework/controls/TextArea.h"
#include "framework/controls/TextField.h"
#include "framework/platform/ClipboardWatch.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>
#include <utility>
#include <gtest/gtest.h>

#include "support/QtPrinters.h"

// The place a paste was asked for, as a paste whose text comes late finds
// it again (ClipboardWatch::PasteSpot): the same text, not merely one that
// reads the same. A program shows record after record in the same fields;
// the text it sets for the next record, equal or not, and the record's ID
// it gives, make another place of the field.

namespace {

class SpotWindow : public Window {
public:
    TextField* field = nullptr;
    TextArea* line = nullptr;
    TextArea* area = nullptr;

protected:
    void Layout() override { setDesignSize(300, 200); }
    void CreateControls() override
    {
        field = addNew<TextField>("field", 10, 10, 200, 22);
        line = new TextArea(false);
        line->setBounds(10, 40, 200, 22);
        addControl(line, "line");
        area = addNew<TextArea>("area", 10, 70, 200, 100);
    }
};

// One text control, through the calls the three kinds share.
struct TextControl {
    const char* name;
    Control* control;
    std::function<void(const QString&)> setText;
    std::function<void(qint64)> setContentId;
    std::function<ClipboardWatch::PasteSpot()> spot;
};

template <class C> TextControl textControl(const char* name, C* control)
{
    return {name, control, [control](const QString& text) { control->setText(text); },
            [control](qint64 id) { control->setContentId(id); },
            [control] { return control->pasteSpot(); }};
}

// What the user sees of the place, read from the Qt widget itself: the
// text and the caret.
std::pair<QString, int> looks(const Control* control)
{
    if (auto* line = qobject_cast<const QLineEdit*>(control->widget()))
        return {line->text(), line->cursorPosition()};
    auto* area = qobject_cast<const QPlainTextEdit*>(control->widget());
    if (!area)
        return {};
    return {area->toPlainText(), area->textCursor().position()};
}

struct SpotCase {
    const char* name;
    std::function<void(const TextControl&)> change; // made after the paste was asked
    bool samePlace;
};

} // namespace

TEST(PasteSpot, IsTheSameOnlyWhileNeitherTheProgramsTextNorItsIdChanged)
{
    auto* window = Window::Create<SpotWindow>();
    window->Show();
    const std::vector<SpotCase> cases = {
        {"nothing done", [](const TextControl&) {}, true},
        {"the same ID given again", [](const TextControl& c) { c.setContentId(7); }, true},
        {"the same text set again", [](const TextControl& c) { c.setText("same"); }, false},
        {"another text set, then the same again",
         [](const TextControl& c) {
             c.setText("other");
             c.setText("same");
         },
         false},
        {"another ID given", [](const TextControl& c) { c.setContentId(8); }, false},
    };
    const TextControl controls[] = {textControl("text field", window->field),
                                    textControl("one-line text area", window->line),
                                    textControl("text area", window->area)};
    for (const TextControl& control : controls) {
        for (const SpotCase& spotCase : cases) {
            SCOPED_TRACE(std::string(control.name) + ", " + spotCase.name);
            control.setText("same");
            control.setContentId(7);
            control.control->SetFocus();
            const ClipboardWatch::PasteSpot asked = control.spot();
            const std::pair<QString, int> lookedThen = looks(control.control);
            spotCase.change(control);
            const ClipboardWatch::PasteSpot now = control.spot();
            EXPECT_EQ(now == asked, spotCase.samePlace);
            // The place changed although it looks the same as when asked.
            EXPECT_EQ(looks(control.control), lookedThen);
            EXPECT_EQ(lookedThen, std::make_pair(asked.text, asked.position));
            EXPECT_EQ(looks(control.control), std::make_pair(now.text, now.position));
        }
    }
    window->Close();
}
