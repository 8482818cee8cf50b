/*
 * Builds a zip inside a libzip memory source and later streams the finished bytes out of that same
 * source. The bundle owns one reference to it, from make_bundle until free_bundle, and making a
 * bundle again frees the earlier one first. Errors while making it are kept as libzip's text in
 * the bundle, while read_bundle reports failure only by its result.
 */
#include "publisher/bundle.h"

#include <zip.h>

namespace quill {

namespace {

zip_source_t* source_of(Bundle& bundle) {
    return static_cast<zip_source_t*>(bundle.archive);
}

bool fail(Bundle& bundle, zip_error_t* error) {
    bundle.error = zip_error_strerror(error);
    return false;
}

bool fail(Bundle& bundle, zip_t* zip) {
    // The text belongs to the archive, so it is copied before zip_discard frees that.
    bundle.error = zip_strerror(zip);
    zip_discard(zip);
    return false;
}

// Adds an entry of the given source, deflated and with the fixed time stamp.
bool add_entry(zip_t* zip, const char* name, zip_source_t* source) {
    // A source that could not be created arrives here as null, with the reason already stored in
    // the archive for the caller's fail.
    if (source == nullptr) return false;
    zip_int64_t index = zip_file_add(zip, name, source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // libzip takes over the source only when the entry is added; after a failure it is still
        // ours to free.
        zip_source_free(source);
        return false;
    }
    zip_uint64_t entry = static_cast<zip_uint64_t>(index);
    return zip_set_file_compression(zip, entry, ZIP_CM_DEFLATE, 0) == 0 &&
           zip_file_set_dostime(zip, entry, bundle_dos_time, bundle_dos_date, 0) == 0;
}

} // namespace

bool make_bundle(Bundle& bundle, const BundleContents& contents) {
    free_bundle(bundle);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* archive = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (archive == nullptr) return fail(bundle, &error);
    // The source outlives the archive that is written into it.
    zip_source_keep(archive);
    bundle.archive = archive;
    zip_t* zip = zip_open_from_source(archive, ZIP_TRUNCATE, &error);
    if (zip == nullptr) {
        // A failed open has not taken over its reference, so that one is dropped here. The kept
        // one stays with the bundle until free_bundle.
        zip_source_free(archive);
        return fail(bundle, &error);
    }
    // The texts stay in `contents` until zip_close has read them.
    const std::string& conf = contents.dosbox_conf;
    const std::string& jsdos = contents.jsdos_json;
    if (!add_entry(zip, bundle_conf_entry, zip_source_buffer(zip, conf.data(), conf.size(), 0)) ||
        !add_entry(zip, bundle_jsdos_entry,
                   zip_source_buffer(zip, jsdos.data(), jsdos.size(), 0)) ||
        !add_entry(zip, contents.program_name.c_str(),
                   zip_source_file(zip, contents.program_path.c_str(), 0, 0)))
        return fail(bundle, zip);
    // The entries are read and compressed only now, so a program file that cannot be read may
    // first show here. A failed close leaves the archive open, and fail discards it.
    if (zip_close(zip) != 0) return fail(bundle, zip);
    return true;
}

bool read_bundle(Bundle& bundle, uint8_t* buffer, size_t size,
                 bool (*take)(void* context, const uint8_t* bytes, size_t size), void* context) {
    zip_source_t* archive = source_of(bundle);
    if (archive == nullptr || zip_source_open(archive) != 0) return false;
    bool taken = true;
    for (;;) {
        zip_int64_t got = zip_source_read(archive, buffer, size);
        if (got < 0) taken = false;
        // Both the end (0) and an error (below 0) leave by the break, so that the source is closed
        // on every way out once opened.
        if (got <= 0) break;
        if (!take(context, buffer, static_cast<size_t>(got))) {
            taken = false;
            break;
        }
    }
    zip_source_close(archive);
    return taken;
}

void free_bundle(Bundle& bundle) {
    if (bundle.archive != nullptr) zip_source_free(source_of(bundle));
    // Cleared so that a second call, or the one at the start of make_bundle, finds nothing to
    // free.
    bundle.archive = nullptr;
}

} // namespace quill
