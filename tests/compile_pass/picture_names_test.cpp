/*
 * Tests how picture names are normalised to a .bmp extension and how the store and the number of
 * names are limited. Each accepted name takes its stored length plus one byte.
 */
#include "compiler/picture_names.h"

#include "common/document.h"

#include <gtest/gtest.h>

namespace {

TEST(PictureNames, ExtensionBecomesBmp) {
    struct Case {
        const char* raw;
        const char* stored;
    } cases[] = {
        {"pic", "pic.bmp"},
        {"pic.bmp", "pic.bmp"},
        {"pic.gif", "pic.bmp"},
        {"pic.", "pic.bmp"},
        {"a.b.c", "a.bmp"},
        {"..\\pic.gif", "..\\pic.bmp"},
        {"..\\..\\art\\logo", "..\\..\\art\\logo.bmp"},
        {"art\\logo.pcx", "art\\logo.bmp"},
    };
    // Dots in the directory part stay, while the file name is cut at its first dot: a.b.c becomes
    // a.bmp.
    for (const Case& c : cases) {
        quill::PictureNames names;
        ASSERT_TRUE(quill::add_picture_name(names, c.raw)) << c.raw;
        ASSERT_EQ(names.names.size(), 1u);
        EXPECT_EQ(names.names[0], c.stored) << c.raw;
        EXPECT_EQ(names.store_used, names.names[0].size() + 1) << c.raw;
    }
}

TEST(PictureNames, StoreAndCountLimits) {
    quill::PictureNames names;
    EXPECT_FALSE(quill::add_picture_name(names, ""));
    // The raw name is held whole before it is cut.
    EXPECT_FALSE(
        quill::add_picture_name(names, "a." + std::string(quill::picture_name_store_size, 'x')));
    EXPECT_TRUE(quill::add_picture_name(
        names, "a." + std::string(quill::picture_name_store_size - 2, 'x')));
    // Only the shortened "a.bmp" counts, 5 + 1 bytes; the two refused names before it took no
    // room.
    EXPECT_EQ(names.store_used, 6u);

    quill::PictureNames many;
    // Equal names are not merged, so each "p" uses up one of the places.
    for (int i = 0; i < quill::max_pictures; ++i)
        ASSERT_TRUE(quill::add_picture_name(many, "p"));
    EXPECT_FALSE(quill::add_picture_name(many, "p"));
    EXPECT_EQ(many.names.size(), size_t(quill::max_pictures));
}

} // namespace
