#include "framework/graphics/Fonts.h"

#include <QFontInfo>
#include <QLabel>
#include <gtest/gtest.h>

#include "support/QtPrinters.h"

TEST(Fonts, InstalledFontsAreSortedNamesThatTextTakes)
{
    const int count = FontCount();
    ASSERT_GT(count, 0) << "a desktop without fonts shows no text";
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << Font(i);
    QStringList sorted = names;
    sorted.sort(Qt::CaseInsensitive);
    EXPECT_EQ(names, sorted);
    EXPECT_EQ(Font(-1), "");
    EXPECT_EQ(Font(count), "");

    // Each name, given to a control as its font, is the font it draws with,
    // or for the desktop's generic names (Serif, Monospace) a listed font.
    QLabel label("Brindlewick");
    for (const QString& name : names) {
        QFont font = label.font();
        font.setFamily(name);
        label.setFont(font);
        const QString drawn = QFontInfo(label.font()).family();
        EXPECT_TRUE(drawn == name || names.contains(drawn)) << name.toStdString();
    }
}
