#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/HttpConnection.h"
#include "platform/MultipartParser.h"

namespace tonaro {

class WifiAccessGate;

/** The Wi-Fi server's connection: HTML pages of the Documents folders, downloads, and the
    posted forms (uploads into the page's folder, search, deletion). Every request must
    pass the access gate, and every form must carry its token. Runs on the server's thread. */
class MyHTTPConnection final : public platform::HttpConnection, private platform::MultipartParser::Handler {
public:
    /** An entry of a folder as the pages list it. */
    struct Entry {
        std::string name;
        bool isFolder = false;
    };

    explicit MyHTTPConnection(std::shared_ptr<const WifiAccessGate> gate);
    /** Removes an upload whose body never ended. */
    ~MyHTTPConnection() override;

    // Hooks of the server's connection class

    /** The gate's refusal; else 507 for a body longer than the free space less the reserve. */
    std::unique_ptr<platform::HttpResponse> refusalForRequest() override;
    /** Every folder inside the document root. */
    bool isBrowseable(const std::string& path) override;
    /** The folder's page between the "server_top" and "server_bottom" assets. */
    std::string directoryListing(const std::filesystem::path& folder) override;
    /** POST everywhere; else as the base decides. */
    bool supportsMethod(const std::string& method, const std::string& path) override;
    void prepareForBodyWithSize(std::optional<uint64_t> size) override;
    void processBodyData(std::span<const uint8_t> chunk) override;
    /** The error page (507) once an upload could not be stored. */
    std::unique_ptr<platform::HttpResponse> responseCuttingBody() override;
    /** Applies a posted form, then answers the file or the folder page the path names. */
    std::unique_ptr<platform::HttpResponse> httpResponseForMethod(const std::string& method,
                                                                  const std::string& path) override;

    // Helpers

    /** 32 lower-case hexadecimal digits of the MD5 digest of the text's UTF-8 bytes. */
    static std::string createMD5fromString(const std::string& text);
    /** The last component has at most 255 characters, all letters, digits or "-,_() .";
        an empty name passes. */
    static bool isFilenameValid(const std::string& path);
    /** The pages hide the name: it begins with ".". */
    static bool isHiddenName(const std::string& name);
    /** A file name of the types that pages list (and that may be deleted over them). */
    static bool isListedFileName(const std::string& name);
    /** The folder's entries ordered by name ignoring case, then the folders moved to the
        front by exchanges, as the page numbers them; hidden entries included. */
    static std::vector<Entry> listFolder(const std::filesystem::path& folder);

    /** The search text that filters this connection's pages; empty: none. */
    const std::string& searchString() const { return searchString_; }

private:
    // Parts of a posted body
    void partBegan(const platform::MultipartParser::Part& part) override;
    void partData(std::span<const uint8_t> bytes) override;
    void partEnded() override;

    /** The folder of the page that posted the form (its Referer); none outside the root. */
    std::optional<std::filesystem::path> formFolder() const;
    bool isDocumentRoot(const std::filesystem::path& folder) const;
    void beginUpload(const std::string& filename);
    void writeUpload(std::span<const uint8_t> bytes);
    /** Closes the upload's temporary file; a complete one is flushed to the disk and renamed
        to the upload's name (its next free duplicate when taken meanwhile), else removed;
        a complete one that could not be stored fails the request. */
    void endUpload(bool complete);
    /** Drops the upload and answers the error page for the rest of the request. */
    void failUpload();
    /** Renames the written temporary file to `uploadTarget_` or its next free duplicate. */
    bool moveUploadIntoPlace();
    /** The search and delete fields of a whole posted form. */
    void applyFormFields();
    void applySearch(const std::string& value);
    void applyDeletions();
    void showInvalidFilenameAlert();
    std::string fieldValue(const std::string& name) const;

    std::shared_ptr<const WifiAccessGate> gate_;
    std::unique_ptr<platform::MultipartParser> parser_;
    bool bodyReceived_ = false;

    std::string partName_;
    bool partIsFile_ = false;
    std::string partValue_;
    std::vector<std::pair<std::string, std::string>> fields_; // plain fields of the form, in order
    bool tokenValid_ = false;

    std::FILE* upload_ = nullptr; // the file part being written, if any
    std::filesystem::path uploadTemp_;   // hidden beside the target, so sorting skips it
    std::filesystem::path uploadTarget_; // the name it takes when complete
    uint64_t uploadBytesSinceSpaceCheck_ = 0;
    bool uploadFailed_ = false;
    bool filesUploaded_ = false;

    std::string searchString_;
    bool invalidFilenamePopupShown_ = false;
};

} // namespace tonaro
