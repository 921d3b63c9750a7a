#pragma once

#include <QClipboard>
#include <QDeadlineTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;

// What the system clipboard and the primary selection hold, known without
// waiting on the program that holds them.
//
// On X11 a question about another program's clipboard is a round trip to
// that program, and Qt waits for each answer up to five seconds, several
// times for one question; an owner that is alive but stopped (a suspended
// terminal program) would freeze the window that long on every keystroke
// that refreshes a Paste button, and a paste for a minute. Here an owner is
// asked what it offers once per change of the clipboard (the server reports
// each change, and Qt passes it on as QClipboard::changed), on a connection
// of our own, and nothing waits for its answer longer than the bounds
// below. An answer that comes later still counts and is announced.
//
// A paste from another program reads the text over that connection too. The
// paste waits for it at most kPasteBoundMs; a slower owner (a program over a
// remote display, a large selection being converted) still gets its paste
// when its text comes, within Qt's own bound, if the place it was asked for
// is still the same place, unchanged meanwhile.
//
// Elsewhere (offscreen, Wayland) the questions go to Qt as they are.
class ClipboardWatch : public QObject {
    Q_OBJECT
public:
    // How long the first question after a change, whether there is text,
    // may wait for the owner's answer (which is usually in already: the
    // owner is asked as soon as the change is known).
    static constexpr int kTextBoundMs = 200;
    // How long a paste may keep the program waiting for the owner's text.
    static constexpr int kPasteBoundMs = 1000;
    // How long a paste waits for text that is late, as Qt would.
    static constexpr int kPasteKeptMs = 5000;

    // Where a paste goes, as it was when the paste was asked: the text, the
    // caret and the selection, and whether it takes input. Looks alone do
    // not tell the place: a program shows record after record in the same
    // field, and two records may read the same. What the text is counts
    // too: the times the program has set it (an equal text as well), and
    // what the program says it is (contentId, a record's ID, say).
    struct PasteSpot {
        QString text;
        int position = 0;
        int anchor = 0;
        bool editable = false;
        quint64 textSets = 0;
        qint64 contentId = 0;
        bool operator==(const PasteSpot&) const = default;
    };
    // A text field or area that asked for a paste. insert gets the text the
    // owner offers, or nothing when it offers none.
    struct PasteTarget {
        QPointer<QObject> widget;
        std::function<PasteSpot()> spot;
        std::function<void(const std::optional<QString>&)> insert;
    };

    // The one watch of the application, made on first use.
    static ClipboardWatch* instance();
    ~ClipboardWatch() override;

    // True when the clipboard (or the selection) offers text. Answered
    // from what the owner said since the last change; the first question
    // after a change waits at most kTextBoundMs, and an owner that has not
    // answered by then counts as offering nothing until it does.
    bool holdsText(QClipboard::Mode mode = QClipboard::Clipboard);

    // A paste of mode into target. False when Qt's own paste can read the
    // clipboard at once (it is empty, this program holds it, or the
    // questions go to Qt). Otherwise the watch reads the owner's text and
    // hands it to target.insert: before returning when it comes within
    // kPasteBoundMs; else when it comes, within kPasteKeptMs of the paste,
    // if target.spot() is still what it was, every part of it. Pastes asked
    // at the same spot follow one another there.
    bool paste(QClipboard::Mode mode, PasteTarget target);

signals:
    // What holdsText answers for mode may have changed: the clipboard
    // changed hands, or its owner answered (late, perhaps), or stopped
    // answering.
    void textAvailabilityChanged(QClipboard::Mode mode);

private:
    explicit ClipboardWatch(QObject* parent);

    struct XConnection;
    // The owner's text for the pastes waiting on it: arrived, or refused.
    struct Handover {
        std::optional<QString> text;
    };
    struct ModeState {
        quint64 generation = 0; // counts the changes of the clipboard
        // What the owner offers, as it said since the last change.
        std::optional<QList<quint32>> targets;
        quint32 asking = 0;   // the window of the question for targets still unanswered
        bool overdue = false; // a question has outlasted its bound
        quint32 fetching = 0; // the window of the question for text still unanswered
        QDeadlineTimer fetchKept;
        std::optional<Handover> handover; // text not yet handed to its pastes
    };
    struct Question {
        QClipboard::Mode mode = QClipboard::Clipboard;
        quint64 generation = 0;
        quint32 target = 0;   // the text format asked for, none for the targets
        quint32 type = 0;     // the type the owner answered with
        bool chunked = false; // the owner hands the text over in chunks
        QByteArray data;
    };
    struct Paste {
        quint64 id;
        QClipboard::Mode mode;
        quint64 generation;
        QDeadlineTimer kept;
        PasteTarget target;
        PasteSpot spot;
    };

    void connectToDisplay();
    void connectionBroke();
    // Questions about mode go over our own connection (X11, the clipboard
    // or the selection), and the owner is another program.
    bool asksOwner(QClipboard::Mode mode);
    bool watched(QClipboard::Mode mode) const;
    void clipboardChanged(QClipboard::Mode mode);
    quint32 ask(QClipboard::Mode mode, quint32 target);
    void waitForAnswer(QClipboard::Mode mode, int boundMs);
    bool waitForEvents(const QDeadlineTimer& deadline);
    void fetchText(QClipboard::Mode mode);
    void readAnswers();
    void takeAnswer(quint32 window, quint32 property);
    void takeChunk(quint32 window);
    void finishText(quint32 window, bool offered);
    void handOver(QClipboard::Mode mode);
    bool waiting(quint64 paste) const;
    void announce(QClipboard::Mode mode);

    std::unique_ptr<XConnection> m_x;
    ModeState m_modes[2];
    QHash<quint32, Question> m_questions; // by the window each was asked for
    std::vector<Paste> m_pastes;          // in the order they were asked
    quint64 m_lastPaste = 0;
    bool m_announcing[2] = {false, false};
    bool m_handingOver[2] = {false, false};
};
