/*
 * Checks that a dictionary keyed by control pointers holds one value per control, replaces it on a
 * second set, and drops the entry by itself when the control is destroyed.
 */
#include "framework/controls/ControlDictionary.h"
#include "framework/controls/Label.h"

#include <gtest/gtest.h>

TEST(ControlDictionaryTest, KeysValuesAndRemove)
{
    Label a, b;
    ControlDictionary d;
    EXPECT_FALSE(d.HasKey(&a));
    EXPECT_FALSE(d.Value(&a).isValid());
    d.setValue(&a, true);
    d.setValue(&b, 7);
    d.setValue(&b, 8);
    EXPECT_EQ(d.Count(), 2);
    EXPECT_TRUE(d.Value(&a).toBool());
    EXPECT_EQ(d.Value(&b).toInt(), 8);
    d.Remove(&a);
    d.Remove(&a);
    EXPECT_FALSE(d.HasKey(&a));
    EXPECT_EQ(d.Keys(), std::vector<Control*>{&b});
}

TEST(ControlDictionaryTest, ForgetsAControlWhenItIsDestroyed)
{
    ControlDictionary d;
    auto* gone = new Label;
    d.setValue(gone, true);
    const Control* address = gone;
    delete gone;
    // The pointer serves only as a key to look up here; the label it pointed to is already gone.
    EXPECT_FALSE(d.HasKey(address));
    EXPECT_EQ(d.Count(), 0);

    // A key removed and destroyed later leaves nothing behind either.
    auto* removed = new Label;
    d.setValue(removed, 1);
    d.Remove(removed);
    delete removed;
    EXPECT_EQ(d.Count(), 0);
}
