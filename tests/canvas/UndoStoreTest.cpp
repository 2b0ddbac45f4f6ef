/*
 * Saves a copy of a picture and puts it back, covering the one backup level, the tool check on a
 * press and pictures whose size changed in between. The fixture connects the store to a picture
 * and a tool value held as members, so tests edit those directly between events. Save and Undo go
 * through the numbered event inputs, and the two refresh outputs go into one log.
 */
#include "Fakes.h"
#include "canvas/UndoStore.h"

namespace canvas::fakes {
namespace {

using core::Value;

class UndoStoreTest : public CanvasTest {
protected:
    UndoStoreTest() {
        undo.picture.connect(pictureOf(picture));
        undo.tool.connect(valueOf(tool));
        undo.panelRefresh.connect(log.input("PanelRefresh"));
        undo.gridRedraw.connect(log.input("GridRedraw"));
    }
    void fire(std::size_t input) {
        Value v = Value::integer(0);
        undo.ports().fireEventInput(input, v);
    }
    // These are the positions in the store's event input table, so they must follow its order.
    enum { Save = 0, Press = 1, Undo = 2 };

    gfx::Bitmap picture{4, 3};
    Value tool = Value::integer(0);
    EventLog log;
    UndoStore undo;
};

TEST_F(UndoStoreTest, UndoBeforeAnySaveOnlyRefreshes) {
    picture.setPixel(1, 1, gfx::kBlack);
    const gfx::Bitmap before = picture;
    fire(Undo);
    EXPECT_EQ(picture, before);
    ASSERT_EQ(log.ports(), (std::vector<std::string>{"PanelRefresh", "GridRedraw"}));
    // Both refreshes carry a null value, not the Integer 0 that fire() sent in.
    for (const auto& e : log.entries)
        EXPECT_TRUE(e.value.isNull());
}

TEST_F(UndoStoreTest, UndoRestoresTheLastSaveAndTwiceIsOnce) {
    picture.setPixel(0, 0, gfx::rgb(1, 1, 1));
    fire(Save);
    const gfx::Bitmap saved = picture;
    picture.setPixel(0, 0, gfx::rgb(2, 2, 2));
    EXPECT_EQ(undo.backup(), saved) << "an exact copy, not a reference";

    picture.setPixel(3, 2, gfx::rgb(3, 3, 3));
    fire(Undo);
    EXPECT_EQ(picture, saved);
    picture.setPixel(2, 2, gfx::rgb(4, 4, 4));
    // Undo leaves the backup as it was, so the second one drops the pixel set in between and gives
    // the same picture again, not the state before the first undo.
    fire(Undo);
    EXPECT_EQ(picture, saved) << "no second level";
    EXPECT_EQ(log.count("GridRedraw"), 2u);
}

TEST_F(UndoStoreTest, PressSavesOnlyForThePencil) {
    struct Case {
        Value tool;
        bool saves;
    };
    // Integer 0 is the pencil. A Real 0 does not count as one, so the kind must match as well as
    // the number.
    const Case cases[] = {
        {Value::integer(0), true},
        {Value::integer(1), false},
        {Value::real(0), false},
        {Value(), false},
    };
    for (const Case& c : cases) {
        // A new store starts with an empty backup, so a backup that is not empty must come from
        // this press.
        UndoStore store;
        store.picture.connect(pictureOf(picture));
        tool = c.tool;
        store.tool.connect(valueOf(tool));
        Value button = Value::integer(1);
        store.press(button);
        EXPECT_EQ(!store.backup().empty(), c.saves) << c.tool.toText();
    }
}

TEST_F(UndoStoreTest, SizesThatDifferChangeOnlyTheTopLeftOverlap) {
    // Backup 4 x 3 of black onto a larger white picture: only the overlap turns black.
    picture.fill(gfx::kBlack);
    fire(Save);
    // The new 6 x 5 picture is white, and the 4 x 3 backup covers columns 0 to 3 and rows 0 to 2
    // of it.
    picture = gfx::Bitmap(6, 5);
    fire(Undo);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(picture.pixel(x, y), x < 4 && y < 3 ? gfx::kBlack : gfx::kWhite);

    // A larger backup is clipped to a smaller picture, which keeps its size.
    fire(Save);
    // The backup is now 6 x 5 with a black 4 x 3 corner. The 2 x 2 picture lies within that
    // corner, so it turns wholly black.
    picture = gfx::Bitmap(2, 2);
    fire(Undo);
    EXPECT_EQ(picture, gfx::Bitmap(2, 2, gfx::kBlack));
}

TEST_F(UndoStoreTest, EmptyPictureOrBackupCopiesNothing) {
    gfx::Bitmap empty;
    undo.picture.connect(pictureOf(empty));
    fire(Save);
    EXPECT_TRUE(undo.backup().empty()) << "an empty picture gives an empty backup";
    undo.picture.connect(pictureOf(picture));
    // This pixel would be lost if undo took an empty backup for a blank picture.
    picture.setPixel(0, 0, gfx::kBlack);
    fire(Undo);
    EXPECT_EQ(picture.pixel(0, 0), gfx::kBlack);

    fire(Save);
    undo.picture.connect(pictureOf(empty));
    fire(Undo);
    EXPECT_TRUE(empty.empty());
    // Both undos refreshed the panel, although neither had a pixel to copy.
    EXPECT_EQ(log.count("PanelRefresh"), 2u);
}

}  // namespace
}  // namespace canvas::fakes
