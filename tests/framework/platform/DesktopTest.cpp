/*
 * Checks which files and addresses Desktop passes on for opening and which it refuses. OpenedUrls
 * registers itself with QDesktopServices for four schemes and collects the URLs, so the tests
 * compare both the returned answer and what really arrived.
 */
#include "framework/platform/Desktop.h"

#include <QDesktopServices>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Stands in for the desktop: records what it was asked to open, so that no
// viewer or browser starts.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    // Qt calls the handler by the slot name "open", so the slot and Q_OBJECT have to stay for this
    // to work.
    OpenedUrls()
    {
        for (const char* scheme : {"file", "http", "https", "mailto"})
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    // Qt would otherwise keep a handler pointing to an object that is gone.
    ~OpenedUrls() override
    {
        for (const char* scheme : {"file", "http", "https", "mailto"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls << url; }
};

} // namespace

TEST(Desktop, OpenFileHandsAnExistingFileToTheDesktop)
{
    OpenedUrls opened;
    QTemporaryDir dir;
    // The spaces check that the path survives the way into a URL and back.
    const QString path = dir.filePath("manual with space.pdf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    EXPECT_TRUE(Desktop::OpenFile(path));
    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_EQ(opened.urls.front().toLocalFile(), path);
}

TEST(Desktop, OpenFileRefusesWhatIsNoFile)
{
    OpenedUrls opened;
    QTemporaryDir dir;
    EXPECT_FALSE(Desktop::OpenFile(dir.filePath("missing.pdf")));
    EXPECT_FALSE(Desktop::OpenFile(dir.path()));
    EXPECT_FALSE(Desktop::OpenFile(""));
    // Returning false is not enough; nothing may have been handed over either.
    EXPECT_TRUE(opened.urls.isEmpty());
}

TEST(Desktop, ShowURLOpensWebAndMailAddresses)
{
    OpenedUrls opened;
    EXPECT_TRUE(Desktop::ShowURL("https://example.org/notes"));
    EXPECT_TRUE(Desktop::ShowURL("mailto:someone@example.org"));
    EXPECT_FALSE(Desktop::ShowURL("not an address"));
    // Three calls but two URLs: the refused text never reached the desktop.
    ASSERT_EQ(opened.urls.size(), 2);
    EXPECT_EQ(opened.urls[0], QUrl("https://example.org/notes"));
    EXPECT_EQ(opened.urls[1].scheme(), "mailto");
}

TEST(Desktop, ShowURLOpensABareHostOverHttps)
{
    struct Case {
        const char* given;
        const char* opened; // nullptr: refused
    };
    // A bare host needs a dot, so "example" is refused, and a space spoils an address even with a
    // dot in it. "example.org:8080" has the form of a scheme and a path, yet has to be taken as
    // host and port.
    const std::vector<Case> cases = {
        {"brindlewick.example.org", "https://brindlewick.example.org"},
        {"www.example.org/notes", "https://www.example.org/notes"},
        {"example.org:8080", "https://example.org:8080"},
        {"http://example.org", "http://example.org"},
        {"mailto:someone@example.org", "mailto:someone@example.org"},
        {"someone@example.org", nullptr},
        {"example", nullptr},
        {"not an address.org", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        // A new recorder for each case, so the count starts at zero.
        OpenedUrls opened;
        EXPECT_EQ(Desktop::ShowURL(c.given), c.opened != nullptr);
        if (c.opened) {
            ASSERT_EQ(opened.urls.size(), 1);
            EXPECT_EQ(opened.urls.front().toString(), c.opened);
        } else {
            EXPECT_TRUE(opened.urls.isEmpty());
        }
    }
}

#include "DesktopTest.moc"
