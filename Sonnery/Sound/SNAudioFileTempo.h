#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tonaro {

/** Reads and writes the musical tempo of a WAV file, kept in an "iXML" chunk as a small
    XML document with a "MusicalTempo" attribute. Make a new instance for each read or
    write; an instance is not shared between threads. */
class SNAudioFileTempo final {
public:
    /** Bytes at the end of a file that are searched for the tempo text. */
    static constexpr uint64_t kSearchWindowBytes = 5000;

    /** The tempo in beats per minute; 0 for an empty path, a file without tempo or a value
        outside 0 < t <= 1000. */
    float getTempoFromFile(const std::string& path);
    /** The tempo found in the XML text of the tempo chunk, when that lies near the end of
        the file, 0 when there is none. The tempo chunk of a WAV file is the one the writer
        replaces: the last "iXML" chunk of its chunk list, or one appended after bytes the
        list cannot read; in another file the last text near its end. */
    float getTempoFromFileWithXml(const std::string& path);
    /** Writes the tempo chunk: the tempo chunk near the end of a WAV file is replaced in
        place, otherwise a new chunk is appended; the RIFF size follows. An RF64 file and
        one whose data reaches to its end are left as they are. Write errors are not
        reported: false only for an empty path. */
    bool saveTempo(float tempo, const std::string& path);
    /** The chunk's XML text for a tempo, with one decimal. */
    static std::string getXMLStringForTempo(float tempo);
    /** Byte offset of the tempo chunk's id when the reader takes its text; 0 when there is
        none or the file cannot be opened. */
    int64_t getPositionForXMLString(const std::string& path);

    // Parser state.
    bool musicalTempoTag() const { return musicalTempoTag_; }
    void setMusicalTempoTag(bool v) { musicalTempoTag_ = v; }
    float musicalTempoTagValue() const { return musicalTempoTagValue_; }
    void setMusicalTempoTagValue(float v) { musicalTempoTagValue_ = v; }
    bool readBPM() const { return readBPM_; }
    void setReadBPM(bool v) { readBPM_ = v; }

    // Parser events, in document order.
    void parserDidStartElement(std::string_view elementName);
    /** One whole text run between two tags. */
    void parserFoundCharacters(std::string_view text);
    void parserDidEndDocument() {}

private:
    /** Runs the XML parser over `xml` with this object as its delegate. */
    bool parse(std::string_view xml);

    bool musicalTempoTag_ = false;   // the last text run was the attribute name
    float musicalTempoTagValue_ = 0; // the tempo found, 0 = none
    bool readBPM_ = false;           // the element being read is VALUE
};

} // namespace tonaro
