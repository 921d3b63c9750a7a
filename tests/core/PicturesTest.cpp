/*
 * Checks the accessor functions for the program's pictures, which read their files from the
 * Resources folder beside the executable's bin/. Two fixtures steer them through ProductInfo's
 * executable path: PicturesTest points it into a temporary folder whose files each test controls,
 * ShippedPictureTest at the build's own Resources. A failed load gives null and is tried again,
 * while a loaded picture stays the same object until the process ends. The choice of picture
 * therefore matters: a test that expects null must use one that nothing earlier in the same
 * process has loaded.
 */
#include "core/Pictures.h"

#include "framework/app/ProductInfo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A program folder of its own: bin/ with the executable, Resources/ beside
// it, empty until a test puts pictures there.
class PicturesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(root.path()).mkpath("bin");
        QDir(root.path()).mkpath("Resources");
        // Only the path is set; no executable is made. Resources is found from it, as the folder
        // beside the one that holds the executable.
        ProductInfo::setExecutablePathForTesting(root.filePath("bin/brindlewick-notes"));
    }
    void TearDown() override { ProductInfo::setExecutablePathForTesting({}); }

    void putPicture(const QString& fileName)
    {
        // QFile::copy refuses to replace an existing file, so a file already put under this name
        // must go first, such as the text written as 006.png.
        QFile::remove(resources(fileName));
        ASSERT_TRUE(
            QFile::copy(QString(BW_TEST_RESOURCES_DIR) + "/" + fileName, resources(fileName)));
    }
    QString resources(const QString& fileName) const
    {
        return root.filePath("Resources/" + fileName);
    }

    QTemporaryDir root;
};

} // namespace

TEST_F(PicturesTest, MissingFileGivesNoPictureAndIsTriedAgain)
{
    EXPECT_EQ(close_48(), nullptr);
    // The second null and the later success belong together: a miss is not remembered, so the
    // picture appears as soon as its file does, with no restart.
    EXPECT_EQ(close_48(), nullptr);
    putPicture("002.png");
    ASSERT_NE(close_48(), nullptr);
    EXPECT_EQ(close_48()->Width(), 48);
}

TEST_F(PicturesTest, FileThatIsNoImageGivesNoPictureAndIsTriedAgain)
{
    QFile file(resources("006.png"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    EXPECT_EQ(info_48(), nullptr);
    putPicture("006.png");
    EXPECT_NE(info_48(), nullptr);
}

TEST_F(PicturesTest, LoadedPictureIsTheSameObjectForTheWholeRun)
{
    putPicture("004.png");
    const PicturePtr first = padlock_16();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(padlock_16(), first) << "two users must share one picture";

    // Neither a changed nor a removed file matters any more.
    putPicture("042.png");
    QFile::remove(resources("004.png"));
    // QFile::rename does not overwrite either, which is why 004.png is removed first. The name now
    // leads to other image data, yet the pointer must stay the same.
    QFile::rename(resources("042.png"), resources("004.png"));
    EXPECT_EQ(padlock_16(), first);
    QFile::remove(resources("004.png"));
    EXPECT_EQ(padlock_16(), first);
}

TEST_F(PicturesTest, NoResourcesFolderGivesNoPicture)
{
    ASSERT_TRUE(QDir(root.filePath("Resources")).removeRecursively());
    EXPECT_EQ(App48(), nullptr);
}

namespace {

struct PictureCase {
    const char* name;
    PicturePtr (*accessor)();
    int side; // 0: no fixed size
};

void PrintTo(const PictureCase& pictureCase, std::ostream* os)
{
    *os << pictureCase.name;
}

class ShippedPictureTest : public ::testing::TestWithParam<PictureCase> {
protected:
    void SetUp() override
    {
        // The build's own Resources folder, beside its bin/.
        ProductInfo::setExecutablePathForTesting(QString(BW_TEST_RESOURCES_DIR) +
                                                 "/../bin/brindlewick-notes");
    }
    void TearDown() override { ProductInfo::setExecutablePathForTesting({}); }
};

} // namespace

TEST_P(ShippedPictureTest, LoadsFromItsFileInResources)
{
    const PicturePtr picture = GetParam().accessor();
    ASSERT_NE(picture, nullptr);
    // The Untitled pictures and PicSeparatorDot carry 0, so for them only a non-null result is
    // checked.
    if (GetParam().side) {
        EXPECT_EQ(picture->Width(), GetParam().side);
        EXPECT_EQ(picture->Height(), GetParam().side);
    }
}

// GoogleTest accepts only letters, digits and underscores in these names, and no name twice, so a
// new entry must keep to that.
INSTANTIATE_TEST_SUITE_P(
    Pictures, ShippedPictureTest,
    ::testing::Values(
        PictureCase{"PicSeparatorDot", PicSeparatorDot, 0}, PictureCase{"App48", App48, 48},
        PictureCase{"help_16", help_16, 16}, PictureCase{"folder_48", folder_48, 48},
        PictureCase{"close_48", close_48, 48}, PictureCase{"info_48", info_48, 48},
        PictureCase{"help_48", help_48, 48}, PictureCase{"find_48", find_48, 48},
        PictureCase{"unlock_48", unlock_48, 48}, PictureCase{"padlock_48", padlock_48, 48},
        PictureCase{"document_16", document_16, 16}, PictureCase{"folder_16", folder_16, 16},
        PictureCase{"padlock_16", padlock_16, 16}, PictureCase{"Untitled", Untitled, 0},
        PictureCase{"Untitled1", Untitled1, 0}, PictureCase{"Untitled2", Untitled2, 0},
        PictureCase{"Untitled3", Untitled3, 0}, PictureCase{"Untitled4", Untitled4, 0},
        PictureCase{"Untitled5", Untitled5, 0}, PictureCase{"Untitled6", Untitled6, 0},
        PictureCase{"Untitled7", Untitled7, 0}, PictureCase{"Untitled8", Untitled8, 0},
        PictureCase{"Untitled9", Untitled9, 0}, PictureCase{"Untitled10", Untitled10, 0},
        PictureCase{"Untitled11", Untitled11, 0}, PictureCase{"Untitled12", Untitled12, 0},
        PictureCase{"Untitled13", Untitled13, 0}, PictureCase{"move_48", move_48, 48}),
    [](const ::testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });
