#pragma once

#include <QClipboard>
#include <QHash>
#include <QObject>
#include <memory>
#include <optional>

// What the system clipboard and the primary selection hold, known without
// waiting on the program that holds them.
//
// On X11 a question about another program's clipboard is a round trip to
// that program, and Qt waits for each answer up to five seconds, several
// times for one question; an owner that is alive but stopped (a suspended
// terminal program) would freeze the window that long on every keystroke
// that refreshes a Paste button, and a paste for a minute. Here an owner is
// asked once per change of the clipboard (the server reports each change,
// and Qt passes it on as QClipboard::changed), on a connection of our own,
// and nothing waits for its answer longer than the bounds below. An answer
// that comes later still counts and is announced.
//
// Elsewhere (offscreen, Wayland) the questions go to Qt as they are.
class ClipboardWatch : public QObject {
    Q_OBJECT
public:
    // How long the first question after a change, whether there is text,
    // may wait for the owner's answer (which is usually in already: the
    // owner is asked as soon as the change is known).
    static constexpr int kTextBoundMs = 200;
    // How long a paste may wait for the owner to answer at all.
    static constexpr int kPasteBoundMs = 1000;

    // The one watch of the application, made on first use.
    static ClipboardWatch* instance();
    ~ClipboardWatch() override;

    // True when the clipboard (or the selection) offers text. Answered
    // from what the owner said since the last change; the first question
    // after a change waits at most kTextBoundMs, and an owner that has not
    // answered by then counts as offering nothing until it does.
    bool holdsText(QClipboard::Mode mode = QClipboard::Clipboard);

    // True when what the clipboard (or the selection) holds can be read at
    // once: it is empty, this program holds it, or its owner answered a
    // question just now within kPasteBoundMs. Every paste asks first, so
    // that an owner that does not answer costs the bound and gives nothing.
    bool readable(QClipboard::Mode mode = QClipboard::Clipboard);

signals:
    // What holdsText answers for mode may have changed: the clipboard
    // changed hands, or its owner answered (late, perhaps), or stopped
    // answering.
    void textAvailabilityChanged(QClipboard::Mode mode);

private:
    explicit ClipboardWatch(QObject* parent);

    struct XConnection;
    struct ModeState {
        quint64 generation = 0;        // counts the changes of the clipboard
        std::optional<bool> holdsText; // the owner's answer since the last change
        quint32 asking = 0;            // the window of the question still unanswered
        bool overdue = false;          // that question has outlasted the bound
    };
    struct Question {
        QClipboard::Mode mode;
        quint64 generation;
    };

    // Questions about mode go over our own connection (X11, the clipboard
    // or the selection).
    bool watched(QClipboard::Mode mode) const;
    // Nobody or this program holds it: Qt answers without asking anyone.
    bool answeredByQt(QClipboard::Mode mode);
    void clipboardChanged(QClipboard::Mode mode);
    void ask(QClipboard::Mode mode);
    void waitForAnswer(QClipboard::Mode mode, int boundMs);
    void readAnswers();
    void takeAnswer(quint32 window, quint32 property);
    void announce(QClipboard::Mode mode);

    std::unique_ptr<XConnection> m_x;
    ModeState m_modes[2];
    QHash<quint32, Question> m_questions; // by the window each was asked for
    bool m_announcing[2] = {false, false};
};
