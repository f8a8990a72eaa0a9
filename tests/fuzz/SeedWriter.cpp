// Writes the seed corpus of every fuzz harness into <folder>/<harness>/, each file made by
// the project's own writers: fuzz_seeds <folder>.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Libraries/Synthelle/Synthelle.h"
#include "Model/Audio/Automator.h"
#include "Model/Effects/EffectMediator.h"
#include "Model/Effects/SNDravikChorus.h"
#include "Model/Effects/SNDravikHallReverb.h"
#include "Model/File/ChunkFile.h"
#include "Model/File/FileManager.h"
#include "Model/File/InstrFileIO.h"
#include "Model/File/MidiFileIO.h"
#include "Model/File/PresetFileIO.h"
#include "Model/File/ProjectEffectChunk.h"
#include "Model/File/ProjectFileIO.h"
#include "Model/File/ProjectMidiEffectChunk.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Sonnery/Effects/SNFilter.h"
#include "Sonnery/Input/SNAudioUnitStateArchive.h"
#include "Sonnery/Sound/SNAudioFileTempo.h"
#include "brimvale/base/FAttributes.h"
#include "brimvale/base/FBinArchive.h"
#include "brimvale/base/FMemoryStream.h"
#include "brimvale/effects/beatloom/BLFXSingleComponent.h"
#include "brimvale/effects/beatloom/BeatloomModule.h"
#include "brimvale/sdk/host/MemStream.h"
#include "platform/MidiPacketListBuilder.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"
#include "sonvar/voice/PhraseData.h"
#include "tests/Model/Instr/InstrTestSupport.h"
#include "tests/Pixwell/Texturing/PwtFixtures.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

using namespace tonaro;
namespace stdfs = std::filesystem;

// Makes small, well-formed samples, mostly by running the program's own writers on objects built
// here, and leaves each under the output folder in the subfolder of its harness. Each helper
// covers one group of formats, and main runs them all in turn. Files needed only on the way to a
// seed go under fuzz::home(), which keeps them out of the corpus. Where a format is handed over as
// bytes, writeBytes makes the folder itself; the writers that take a path have their folder
// created first.
void writeBytes(const stdfs::path& path, const std::vector<uint8_t>& bytes) {
    stdfs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

/** A song of two MIDI tracks with a few notes each. */
void fillSong(Song& song) {
    SongTrackList list(song);
    for (int t = 0; t < 2; ++t) {
        auto track = list.addMidiTrackWithInstr(nullptr, false);
        if (!track) continue;
        auto region = std::make_shared<MidiRegion>();
        region->setPos(0);
        // The region just covers the four notes: they start at 0, 96, 192 and 288, and the last
        // one ends at 336, before 384.
        region->setLength(384);
        for (uint32_t k = 0; k < 4; ++k) {
            auto note = std::make_shared<MidiNote>();
            note->setPos(k * 96);
            note->setLength(48);
            // The track number shifts the keys, so the tracks differ: the first gets 60, 63, 66
            // and 69, the second 61, 64, 67 and 70.
            note->setKey(uint8_t(60 + 3 * k + t));
            note->setVelocity(100);
            region->addNote(note);
        }
        track->addRegion(region);
    }
}

void writeProjectAndMidiSeeds(const stdfs::path& out) {
    FileManager files;
    // Makes the local manager the shared one while the song is built and written.
    FileManager::setSharedInstanceForTesting(&files);
    Automator automator;
    Song song(automator);
    fillSong(song);
    stdfs::create_directories(out / "ProjectFile");
    stdfs::create_directories(out / "MidiFile");
    ProjectFileIO(song).writeProjectToFile(out / "ProjectFile" / "two-tracks.tqp");
    MidiFileIO(song).writeMidiFile(out / "MidiFile" / "two-tracks.mid", "Seed");
    // The same song is emptied and written again as the project without tracks, so this must
    // follow both files that need its notes.
    song.clear();
    ProjectFileIO(song).writeProjectToFile(out / "ProjectFile" / "empty.tqp");
    // The manager is a local and ends with this function, so the shared pointer must be cleared
    // before the return.
    FileManager::setSharedInstanceForTesting(nullptr);
}

void writeInstrumentSeeds(const stdfs::path& out) {
    // The piano is built in the scratch folder, so whatever it writes there does not become a
    // seed.
    const stdfs::path raw = fuzz::home() / "raw";
    stdfs::create_directories(raw);
    const auto piano = testing::makePiano(raw);
    InstrFileIO io;
    stdfs::create_directories(out / "InstrFile");
    io.writeInstr(piano.get(), (out / "InstrFile" / "piano.tqi").string(), false);
    // The text form names its WAV files: the seed is the text alone.
    const stdfs::path text = fuzz::home() / "text";
    stdfs::create_directories(text);
    io.writeInstr(piano.get(), (text / "piano.ini").string());
    stdfs::create_directories(out / "InstrText");
    // Without overwrite_existing, a second run into the same folder would fail here, because
    // copy_file refuses a target that exists.
    stdfs::copy_file(text / "piano.ini", out / "InstrText" / "piano.ini", stdfs::copy_options::overwrite_existing);
    // A WAV file as samples are written, with its tempo chunk.
    stdfs::create_directories(out / "WavFile");
    // Takes the piano's first sample, so the instrument must have at least one.
    const auto sound = piano->getSamples().front()->sound();
    sound->saveToFile((out / "WavFile" / "sample.wav").string());
    // The same sound is saved twice, and only the second file is given a tempo, so the two seeds
    // differ just by that.
    sound->saveToFile((out / "WavFile" / "tempo.wav").string());
    SNAudioFileTempo().saveTempo(96.0f, (out / "WavFile" / "tempo.wav").string());

    stdfs::create_directories(out / "PresetFile");
    Instrument synth(Instrument::kSynth);
    PresetFileIO::savePlugin(&synth, PresetFileIO::kInstrument, out / "PresetFile" / "instrument.tqpreset");
    auto reverb = EffectMediator::getDefaultEffectOfType<SNDravikHallReverb>();
    PresetFileIO::savePlugin(reverb.get(), PresetFileIO::kEffect, out / "PresetFile" / "reverb.tqpreset");
}

void writePropertyListSeeds(const stdfs::path& out) {
    // One entry for each kind of value: string, integer, real, boolean, data and nested arrays.
    // The casts to int64_t choose the integer kind explicitly. The last key and value are
    // non-ASCII text spelled out as UTF-8 bytes, so they do not depend on the encoding of the
    // source file.
    const platform::PropertyList value(platform::PropertyList::Dictionary{
        {"lastProject", "Song"},
        {"tempo", int64_t(120)},
        {"gain", 0.5},
        {"flag", true},
        {"data", platform::PropertyList::Data{0, 1, 2}},
        {"rows", platform::PropertyList::Array{platform::PropertyList::Array{int64_t(1), int64_t(6), int64_t(2)}}},
        {"\xc3\xa9t\xc3\xa9", "\xc3\xa9"},
    });
    writeBytes(out / "PropertyList" / "settings.bplist", value.toBinary());
    // Kept in a variable because begin and end must come from the same string; two calls of toXml
    // would give iterators into two different ones.
    const std::string xml = value.toXml();
    writeBytes(out / "PropertyList" / "settings.plist", std::vector<uint8_t>(xml.begin(), xml.end()));
}

void writeMidiPacketSeeds(const stdfs::path& out) {
    // The builder lays the packets out in this buffer, which has to outlive it and the list. It is
    // larger than the four packets need, and the unused tail is cut off when the seed is written.
    std::vector<uint8_t> storage(256);
    platform::MidiPacketListBuilder builder(storage);
    // Key 60 on and off on the first channel, then a pitch bend. The bend's data bytes are low
    // then high, so 0 and 64 give 64 * 128 = 8192, the centre position.
    const std::vector<uint8_t> noteOn = {0x90, 60, 100}, noteOff = {0x80, 60, 0}, bend = {0xE0, 0, 64};
    // A complete system exclusive message, from 0xF0 to the closing 0xF7: the universal identity
    // request to all devices.
    const std::vector<uint8_t> sysex = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
    // The first argument is the packet's time, and it rises from packet to packet.
    builder.add(0, noteOn);
    builder.add(1000, noteOff);
    builder.add(2000, bend);
    builder.add(3000, sysex);
    const platform::MidiPacketList list = builder.list();
    writeBytes(out / "MidiPacket" / "four-packets.bin", std::vector<uint8_t>(storage.begin(), storage.begin() + long(list.usedBytes())));
}

void writeArchiveSeeds(const stdfs::path& out) {
    using namespace Brimvale;
    FAttributes attributes;
    attributes.setInt("count", 3);
    attributes.setFloat("gain", 0.5);
    attributes.setString8("name", "Seed");
    FMemoryStream stream;
    FBinArchive(stream, true).write(attributes);
    // Copies exactly the bytes the stream holds, while the stream is still alive.
    writeBytes(out / "BinArchive" / "three-entries.bin",
               std::vector<uint8_t>(stream.getData(), stream.getData() + stream.getSize()));
    // Element starts as the XML harness decodes them: op, attribute count, (name index, text).
    writeBytes(out / "XmlArchive" / "document.bin",
               {0x00, 0x00,                                       // <doc>
                0x82, 0x02, 0x00, 0x01, 'n', 0x01, 0x02, '4', '2', // <int name="n" value="42"/>
                0x86, 0x02, 0x00, 0x01, 's', 0x01, 0x02, 'h', 'i', // <string name="s" value="hi"/>
                0x01, 0x02, 'o', 'k'});                              // text
}

std::vector<uint8_t> bytesOfText(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

/** Two leading bytes (chunk kind, version index), then the chunks as the project writer writes them. */
void writeEffectChunkSeeds(const stdfs::path& out) {
    // The final names are given by renaming inside this folder, so the temporary file and its seed
    // share one file system.
    const stdfs::path folder = out / "ProjectEffectChunk";
    stdfs::create_directories(folder);
    Automator automator;
    const auto reverb = EffectMediator::getDefaultEffectOfType<SNDravikHallReverb>();
    const auto chorus = EffectMediator::getDefaultEffectOfType<SNDravikChorus>();
    const auto filter = EffectMediator::getDefaultEffectOfType<SNFilter>();
    // The entries hold references, not shared pointers, so the three effects above must stay alive
    // until the loop ends. The bus numbers cover zero, a positive and a negative value.
    const struct {
        const char* name;
        const SNEffectTemplate& effect;
        int16_t bus;
    } effects[] = {{"reverb-master.bin", *reverb, 0}, {"chorus-track.bin", *chorus, 1}, {"filter-send.bin", *filter, -1}};
    for (const auto& e : effects) {
        // The unique file's name need not be the one asked for, so the seed gets its fixed name by
        // a rename at the end.
        auto file = ChunkFile::createUniqueFile(folder, e.name);
        file->write(uint8_t(0)).write(uint8_t(29)); // "EFFX", version 30
        ProjectEffectChunk::writeEffect(e.effect, *file, e.bus, 0, automator);
        // The path is copied before the file is closed, and the rename waits until after, when the
        // content has been written out.
        const stdfs::path written = file->path();
        file->close();
        stdfs::rename(written, folder / e.name);
    }
    // A hosted MIDI effect's chunk in the layout ProjectMidiEffectChunk::write gives it.
    const std::vector<uint8_t> state = SNAudioUnitStateArchive::archive({{"data", platform::PropertyList::Data{1, 2, 3}}});
    auto file = ChunkFile::createUniqueFile(folder, "midi-effect.bin");
    file->write(uint8_t(1)).write(uint8_t(29));
    // The header states the chunk's size before its content, which is why the state is archived
    // first. The sum must be kept in step with the fields written below: the fixed part, 2 bytes
    // and the state.
    file->writeChunkHeader("MIFX", ProjectMidiEffectChunk::kMinimumSize + 2 + uint32_t(state.size()));
    // The casts set how many bytes each number takes in the file; a plain literal would be written
    // as an int or not at all.
    file->write(uint16_t(1)).write(uint16_t(1)).write(ProjectMidiEffectChunk::kHostedUnit).write(uint32_t(7));
    file->write(true).write(false).write(true);
    file->writeString(std::string("P"));
    // The state's length comes just before its bytes, so a reader knows how much to take.
    file->write(false).write(false).write(uint32_t(state.size()));
    file->writeBytes(state.data(), state.size());
    const stdfs::path written = file->path();
    file->close();
    stdfs::rename(written, folder / "midi-effect.bin");
}

void writeHostedUnitSeeds(const stdfs::path& out) {
    using platform::PropertyList;
    // The nested dictionary holds an array of mixed kinds, so the archive has to carry types at
    // every depth.
    const PropertyList::Dictionary state{
        {"version", int64_t(1)},
        {"name", "Seed"},
        {"gain", 0.5},
        {"data", PropertyList::Data{0, 1, 2}},
        {"nested", PropertyList::Dictionary{{"values", PropertyList::Array{int64_t(1), true, "x"}}}},
    };
    writeBytes(out / "HostedUnitState" / "state.bin", SNAudioUnitStateArchive::archive(state));
}

void writeBeatloomSeeds(const stdfs::path& out) {
    using Brimvale::Beatloom::BLFXSingleComponent;
    // The module is set up before the component is created.
    Brimvale::Beatloom::BeatloomModule::initModule(nullptr);
    auto* component = new BLFXSingleComponent();
    component->initialize(nullptr);
    std::vector<uint8_t> bytes(64);
    // The stream writes straight into the vector's memory, so the vector must not be resized until
    // the stream is released.
    auto* stream = new Brimvale::Kmx::MemStream(bytes.data(), int32_t(bytes.size()));
    component->getState(stream);
    int64_t end = 0;
    // The position after getState is the number of bytes written. It has to be read before the
    // release.
    stream->tell(&end);
    stream->release();
    // The component is ended first and then gives up the reference that new gave it; it must not
    // be used after that.
    component->terminate();
    component->release();
    // Cuts the 64-byte buffer down to the state itself, so the seed has no trailing zeros from the
    // buffer.
    bytes.resize(size_t(end));
    writeBytes(out / "BeatloomState" / "state.bin", bytes);
}

void writeTextureSeeds(const stdfs::path& out) {
    using namespace tonaro::test;
    const PwtHeader header{.pixelFormat = 1, .width = 4, .height = 4, .contentWidth = 4, .contentHeight = 4};
    const Bytes pixels = patternPixels(16, 4);
    writeBytes(out / "PackedTexture" / "texture.pwt", concat({headerChunk(header), chunk("PIX", pixels)}));
    // Both entries lie inside the 4 by 4 texture without overlapping: the knob takes the top left
    // 2 by 2, the fader the right half, from x 2 to 4 over the full height.
    const Bytes atlas = atlasPayload({atlasEntry("knob", {0, 0}, {2, 2}), atlasEntry("fader", {2, 0}, {2, 4})});
    // The same header and pixels as the plain texture, with the atlas chunk between them.
    writeBytes(out / "PackedTexture" / "atlas.pwt", concat({headerChunk(header), chunk("AT2", atlas), chunk("PIX", pixels)}));

    using platform::PropertyList;
    // The knob has all its fields, with a 16 by 16 frame cut from an 18 by 18 source and an
    // offset. The fader is marked as rotated and leaves out sourceSize and offset, so a reader
    // also meets an entry without them.
    const PropertyList plist(PropertyList::Dictionary{
        {"metadata", PropertyList::Dictionary{{"size", "{64,32}"}}},
        {"frames", PropertyList::Dictionary{
                       {"knob.png", PropertyList::Dictionary{{"frame", "{{0,0},{16,16}}"},
                                                             {"sourceSize", "{18,18}"},
                                                             {"offset", "{1,-1}"},
                                                             {"rotated", false}}},
                       {"fader.png", PropertyList::Dictionary{{"frame", "{{16,0},{8,32}}"}, {"rotated", true}}},
                   }},
    });
    // One value in both encodings, so the text and the binary reader start from the same atlas.
    writeBytes(out / "AtlasPropertyList" / "atlas.plist", bytesOfText(plist.toXml()));
    writeBytes(out / "AtlasPropertyList" / "atlas.bplist", plist.toBinary());

    // Without this variable the GlyphIni folder is not made and the other seeds are unaffected. A
    // SeedRunner given only that folder would then find no inputs and return 1.
    const char* resources = std::getenv("TONARO_RESOURCES");
    if (resources != nullptr) {
        stdfs::create_directories(out / "GlyphIni");
        stdfs::copy_file(stdfs::path(resources) / "font_mpro.ini", out / "GlyphIni" / "font_mpro.ini",
                         stdfs::copy_options::overwrite_existing);
    }
}

void writeWifiSeeds(const stdfs::path& out) {
    // The target has both ways of writing a space, %20 in the path and + in the query, and there
    // are two cookies in one header.
    writeBytes(out / "HttpRequest" / "get.txt",
               bytesOfText("GET /Songs/My%20Song.tqp?folder=Songs&sort=name+asc HTTP/1.1\r\nHost: tonaro.local\r\n"
                           "Cookie: session=abc; theme=dark\r\nConnection: keep-alive\r\n\r\n"));
    // Only the head is here. With Expect: 100-continue a client may hold the body back until the
    // server answers, so the request ends at the blank line.
    writeBytes(out / "HttpRequest" / "post.txt",
               bytesOfText("POST /Songs/ HTTP/1.1\r\nHost: tonaro.local\r\nContent-Type: multipart/form-data; "
                           "boundary=FuzzBoundary\r\nContent-Length: 10\r\nExpect: 100-continue\r\n\r\n"));
    // Each chunk starts with its length in hexadecimal: 5 for hello, then 0 to end the body.
    writeBytes(out / "HttpRequest" / "chunked.txt",
               bytesOfText("POST /upload HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n"));
    // The boundary is the one post.txt announces, with two dashes before it and two more after the
    // last. The \x07 escape ends only because p is not a hexadecimal digit; text starting with a
    // to f there would be taken into it.
    std::string body = "\x07preamble\r\n--FuzzBoundary\r\nContent-Disposition: form-data; name=\"token\"\r\n\r\nabc"
                       "\r\n--FuzzBoundary\r\nContent-Disposition: form-data; name=\"file\"; filename=\"Song (2).tqp\"\r\n"
                       "Content-Type: application/octet-stream\r\n\r\n0123456789\r\n--FuzzBoundary--\r\n";
    writeBytes(out / "MultipartBody" / "upload.txt", bytesOfText(body));
}

void writeZipSeeds(const stdfs::path& out) {
    FileManager files;
    const stdfs::path source = fuzz::home() / "zip-source" / "Song.tqp";
    // The file to be zipped is just the first 8 bytes of the project signature, enough for an
    // entry with a project's name and start.
    writeBytes(source, std::vector<uint8_t>(ProjectFileIO::kSignature, ProjectFileIO::kSignature + 8));
    stdfs::create_directories(out / "ZipBundle");
    files.zipFile(source, out / "ZipBundle" / "song.zip", true, false);
}

/** The phrase player's streams, each after a settings byte: a phrase of a few notes, a user
    pattern of varied steps and a groove. */
void writePhraseDataSeeds(const stdfs::path& out) {
    Sonvar::ArpeggioData phrase;
    for (int32_t i = 0; i < 4; ++i) {
        Sonvar::PhraseEvent event;
        // The events start at 0, 240, 480 and 720 and last 200 each, so there is a gap of 40
        // before the next one.
        event.start = 240 * i;
        event.end = event.start + 200;
        event.lane = uint8_t(i % 4);
        event.data1 = uint8_t(60 + i);
        event.data2 = 100;
        event.keyReference = uint8_t(i + 1);
        phrase.phrase().appendEvent(event);
    }
    phrase.phrase().header().setChord(48, 2, 3, 48);
    Sonvar::UsrArpData pattern = Sonvar::UsrArpData::defaultPattern();
    // Resized before the loop, which then edits all eight steps.
    pattern.steps().resize(8);
    for (size_t i = 0; i < pattern.steps().size(); ++i) {
        Sonvar::UserStep& step = pattern.steps()[i];
        // The index is cast before the subtraction: as a size_t, 0 - 4 would wrap round to a huge
        // number. The steps run from -4 to 3.
        step.transpose = int32_t(i) - 4;
        // Lengths grow from 0.5 to 2.25, so they fall on both sides of 1.
        step.length = 0.5f + 0.25f * float(i);
        step.keySelection = int32_t(i);
        step.legato = uint8_t(i % 2);
        step.controller1 = 0.125f * float(i);
    }
    Sonvar::UsrQuanData groove;
    // Measured against multiples of 480, the second position is 20 late and the fourth 40 early,
    // while the others are exact, so the groove is uneven.
    groove.set(480, 1920, {0.0, 500.0, 960.0, 1400.0});
    // Generic in data, since it takes three different types and needs only getDataSize and
    // getData. The vector is filled with the settings byte, then the data overwrites all but the
    // first.
    const auto seed = [&out](const char* name, uint8_t settings, const auto& data) {
        std::vector<uint8_t> bytes(1 + size_t(data.getDataSize()), settings);
        data.getData(bytes.data() + 1);
        writeBytes(out / "PhraseData" / name, bytes);
    };
    seed("phrase", 0, phrase);
    // The same phrase under another settings byte, so one stream is played in two ways.
    seed("phrase-lanes", 70, phrase);
    seed("pattern-up", 2, pattern);
    seed("pattern-replace", 200, pattern);
    seed("groove", 1, groove);
}

/** Presets of the synth with its phrase player on and a user pattern of edited steps. */
void writeSynthPresetSeeds(const stdfs::path& out) {
    Synthelle synth(44100.0f);
    // Saved before any parameter is changed, so this is the synth as it is created.
    const std::optional<std::vector<uint8_t>> plain = synth.savePresetToData();
    // Saving can give no data, and then the seed is left out rather than written empty.
    if (plain) writeBytes(out / "SynthPreset" / "default", *plain);
    synth.setParameter(Synthelle::kArpEnableParam, 1.0);
    for (int32_t step = 0; step < 4; ++step) {
        // The values go up from 0 to 0.75 in quarters, so the four steps differ.
        synth.setParameter(Synthelle::getArpeggiatorParameterID(4, step), 0.25 * step);
        synth.setParameter(Synthelle::getArpeggiatorParameterID(3, step), 0.1);
    }
    if (const auto withSteps = synth.savePresetToData()) writeBytes(out / "SynthPreset" / "arpeggiator", *withSteps);
}

} // namespace

int main(int argc, char** argv) {
    // Takes exactly one argument, the output folder; anything else ends with status 2 before a
    // file is written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
        return 2;
    }
    const stdfs::path out = argv[1];
    // Called for its effect before any helper runs; the helpers ask for the path themselves.
    fuzz::home();
    writeProjectAndMidiSeeds(out);
    writeInstrumentSeeds(out);
    writePropertyListSeeds(out);
    writeMidiPacketSeeds(out);
    writeArchiveSeeds(out);
    writeEffectChunkSeeds(out);
    writeHostedUnitSeeds(out);
    writeBeatloomSeeds(out);
    writeTextureSeeds(out);
    writeWifiSeeds(out);
    writeZipSeeds(out);
    writePhraseDataSeeds(out);
    writeSynthPresetSeeds(out);
    return 0;
}
