/*
 * Checks that documents written to a memory stream come back with the same values, and that loads
 * which cannot succeed leave the target as it was. A typical test saves through
 * Sonvar::saveDocument, decodes the stream with treeOf to see which attributes were stored, and
 * then loads the same rewound stream into a second set of objects. The fixture supplies a
 * controller, a preset built on it and a context, but a test that needs the context attaches it
 * itself and detaches it before returning. The file tests at the end work on real paths under
 * /tmp.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "brimvale/base/FAttributes.h"
#include "brimvale/base/FBinArchive.h"
#include "brimvale/base/FMemoryStream.h"
#include "brimvale/base/FStream.h"
#include "brimvale/base/FileService.h"
#include "sonvar/documents/MidiModuleDoc.h"
#include "sonvar/documents/ObjectContext.h"
#include "sonvar/documents/PresetDoc.h"
#include "tests/sonvar/documents/DocumentTesting.h"

namespace {

using Brimvale::FAttributes;
using Brimvale::FMemoryStream;
using SonvarTesting::Ref;

/** The tree a stream holds, read back with a binary archive. */
FAttributes* treeOf(FMemoryStream& stream) {
    // The caller owns the returned tree, which is why the tests wrap it in a Ref. The second
    // rewind lets the same bytes be loaded again after they were inspected.
    auto* tree = new FAttributes;
    stream.rewind();
    Brimvale::FBinArchive(stream, false).read(*tree);
    stream.rewind();
    return tree;
}

// Members are built in declaration order, so the controller exists before the preset receives its
// raw pointer.
struct PresetFixture : SonvarTesting::ModuleClassesFixture {
    Ref<Sonvar::ModuleController> controller{SonvarTesting::newTestController()};
    Ref<Sonvar::PresetDoc> preset{new Sonvar::PresetDoc(controller.p)};
    Ref<Sonvar::ObjectContext> context{new Sonvar::ObjectContext};
};

TEST_F(PresetFixture, AStoredPresetReloadsItsValuesFromABinaryStream) {
    preset->setObjectContext(context.p);
    // 0.8 differs from the 0.5 an untouched test controller reports for this parameter, so finding
    // 0.8 after the load proves that it came from the stream.
    controller->setNormalizedValue(0x1F, 0.8);
    context->setSaveFileName(Brimvale::String("Lead.preset"));
    Ref<FMemoryStream> stream(new FMemoryStream);
    ASSERT_TRUE(Sonvar::saveDocument(stream.p, "Preset", preset.p));
    Ref<FAttributes> saved(treeOf(*stream));
    ASSERT_NE(saved->getAttributes("params"), nullptr);
    EXPECT_FALSE(saved->getAttributes("params")->hasAttribute("plainblob")) << "entries, never the text state";
    ASSERT_NE(saved->getString16("SaveFileName"), nullptr);
    EXPECT_FALSE(context->isInCurrentRoot(preset.p)) << "the root is cleared after the save";

    // The loading side gets its own controller, preset and context. The stream is the one thing
    // both sides share, so no value can arrive by another way.
    Ref<Sonvar::ModuleController> target(SonvarTesting::newTestController());
    Ref<Sonvar::PresetDoc> loaded(new Sonvar::PresetDoc(target.p));
    Ref<Sonvar::ObjectContext> loading(new Sonvar::ObjectContext);
    loaded->setObjectContext(loading.p);
    ASSERT_TRUE(Sonvar::loadDocumentStream(stream.p, "Preset", loaded.p, nullptr));
    EXPECT_NEAR(target->normalizedValue(0x1F), 0.8, 1e-9);
    EXPECT_EQ(std::u16string(loading->getSaveFileName().text16()), u"Lead.preset");
    EXPECT_EQ(loading->getLoadProgressInfo()->getPhase(), 1);
    // Locals are released in reverse order, so `loading` goes before `loaded`. Detaching first
    // means that neither preset still refers to its context at that point.
    preset->setObjectContext(nullptr);
    loaded->setObjectContext(nullptr);
}

TEST_F(PresetFixture, SaveFileNameAndOptionsOnlyWhenThereAreAny) {
    struct Case {
        const char* name;
        bool withContext;
        const char* fileName;
    };
    const Case cases[] = {
        {"no context", false, "x"},
        {"empty file name", true, ""},
        {"file name", true, "x"},
    };
    for (const Case& c : cases) {
        Ref<Sonvar::ObjectContext> saving(new Sonvar::ObjectContext);
        Ref<Sonvar::MidiModuleDoc> module(new Sonvar::MidiModuleDoc);
        ASSERT_TRUE(module->createModule(SonvarTesting::kTestModuleClassId, SonvarTesting::kTestModuleControllerClassId));
        // Without this call the file name below is set on a context the module does not know, so
        // "x" must not reach the stream.
        if (c.withContext) module->setObjectContext(saving.p);
        saving->setSaveFileName(Brimvale::String(c.fileName));
        Ref<FMemoryStream> stream(new FMemoryStream);
        ASSERT_TRUE(Sonvar::saveDocument(stream.p, "Module", module.p)) << c.name;
        Ref<FAttributes> saved(treeOf(*stream));
        // The name needs both a context and a non-empty text. With a context and "" it is absent,
        // while the two checks below still expect their attributes.
        EXPECT_EQ(saved->hasAttribute("SaveFileName"), c.withContext && *c.fileName != 0) << c.name;
        // A module stored in a context keeps its class's default controller, saved with the options.
        EXPECT_EQ(saved->hasAttribute("DefaultController"), c.withContext) << c.name;
        EXPECT_EQ(saved->hasAttribute("ReverseCanLoop"), c.withContext) << c.name;
        EXPECT_EQ(saving->defaultControllerCount(), 0) << c.name << ": dropped with the root";
        module->setObjectContext(nullptr);
    }
}

TEST_F(PresetFixture, APresetWithoutControllerStoresNothing) {
    Ref<Sonvar::PresetDoc> empty(new Sonvar::PresetDoc(nullptr));
    Ref<FAttributes> tree(new FAttributes);
    EXPECT_TRUE(empty->storeAttributes(*tree));
    EXPECT_EQ(tree->countAttributes(), 0);
    tree->setObject("params", new FAttributes, FAttributes::kOwned);
    EXPECT_TRUE(empty->restoreAttributes(*tree));
}

TEST_F(PresetFixture, AMissingProcessorFailsTheLoadButStillEndsIt) {
    // Entry "0" of the list is an empty attribute set, so it names no processor. The params beside
    // it hold a value for 1F, the hexadecimal key of parameter 0x1F, which would move the
    // controller away from 0.5 if the restore went ahead.
    Ref<FAttributes> tree(new FAttributes);
    auto* list = new FAttributes;
    list->addAttributes("0", new FAttributes);
    tree->setObject("DefaultController", list, FAttributes::kOwned);
    auto* params = new FAttributes;
    params->setString8("1F", "9");
    tree->setObject("params", params, FAttributes::kOwned);
    Ref<FMemoryStream> stream(new FMemoryStream);
    Brimvale::FBinArchive(*stream, true).write(*tree);
    stream->rewind();

    preset->setObjectContext(context.p);
    const int32_t options = 0x20000002;
    EXPECT_FALSE(Sonvar::loadDocumentStream(stream.p, "Preset", preset.p, &options));
    EXPECT_NEAR(controller->normalizedValue(0x1F), 0.5, 1e-9) << "the document was not restored";
    EXPECT_EQ(context->getLoadOptions(), Sonvar::ObjectContext::kDefaultLoadOptions) << "the load was ended";
    EXPECT_FALSE(context->isInCurrentRoot(preset.p));

    Ref<FMemoryStream> damaged(new FMemoryStream);
    damaged->write("xyz", 3, nullptr);
    damaged->rewind();
    EXPECT_FALSE(Sonvar::loadDocumentStream(damaged.p, "Preset", preset.p, nullptr));
    preset->setObjectContext(nullptr);
}

TEST_F(PresetFixture, FilesThatCannotBeOpenedOrReadLoadNothing) {
    // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char directory[] = "/tmp/presetXXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    const std::string file = std::string(directory) + "/Lead.xml";
    FILE* out = std::fopen(file.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fputs("<Preset></Preset>", out);
    std::fclose(out);
    // Widens byte by byte, which is correct for ASCII paths such as these but not for multi-byte
    // names.
    const auto wide = [](const std::string& path) { return std::u16string(path.begin(), path.end()); };
    EXPECT_FALSE(Sonvar::loadDocumentFile(wide(std::string(directory) + "/missing.xml").c_str(), "Preset", preset.p, nullptr));
    EXPECT_FALSE(Sonvar::loadDocumentFile(wide(directory).c_str(), "Preset", preset.p, nullptr));
    EXPECT_FALSE(Sonvar::loadDocumentFile(nullptr, "Preset", preset.p, nullptr));
    // No XML reader exists in this system: a file that opens still loads nothing.
    EXPECT_FALSE(Sonvar::loadDocumentFile(wide(file).c_str(), "Preset", preset.p, nullptr));
    // rmdir removes only empty directories, so the file has to go first.
    std::remove(file.c_str());
    rmdir(directory);
}

TEST(FileServiceTest, ReadsRegularFilesThroughTheBlockCache) {
    char path[] = "/tmp/fileserviceXXXXXX";
    const int descriptor = mkstemp(path);
    ASSERT_GE(descriptor, 0);
    // Only the last byte differs, so a read that stops early or delivers an earlier part twice
    // cannot equal the content.
    std::string content(70000, 'a');
    content[69999] = 'z';
    ASSERT_EQ(write(descriptor, content.data(), content.size()), ssize_t(content.size()));
    close(descriptor);
    const std::string name(path);
    const std::u16string wide(name.begin(), name.end());
    Brimvale::FStream* stream = Brimvale::FileService::openRead(wide.c_str());
    ASSERT_NE(stream, nullptr);
    std::string back(content.size(), 0);
    int32_t read = 0;
    EXPECT_EQ(stream->read(back.data(), int32_t(back.size()), &read), 0);
    EXPECT_EQ(read, int32_t(content.size()));
    EXPECT_EQ(back, content);
    EXPECT_NE(stream->write("x", 1, nullptr), 0) << "read-only";
    Brimvale::FileService::close(stream);
    std::remove(path);
    EXPECT_EQ(Brimvale::FileService::openRead(wide.c_str()), nullptr);
    EXPECT_EQ(Brimvale::FileService::openRead(u"/tmp"), nullptr);
    Brimvale::FileService::close(nullptr);
}

} // namespace
