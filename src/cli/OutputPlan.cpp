#include "cli/OutputPlan.h"

#include "cli/CliError.h"
#include "document/SprStore.h"
#include "imageio/ByteSink.h"
#include "imageio/ImageError.h"
#include "platform/File.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

bool sameFile(const fs::path& a, const fs::path& b) {
    std::error_code error;
    return fs::equivalent(a, b, error);
}

bool isPresent(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// The path a file would have once written, for telling two outputs apart before either exists.
fs::path plannedLocation(const std::string& path) {
    std::error_code error;
    fs::path location = fs::weakly_canonical(path, error);
    return error ? fs::absolute(path).lexically_normal() : location;
}

std::size_t setFileSize(const SprStore& store) {
    std::size_t size = 2 + 4 * std::size_t(PALETTE_SIZE);
    for (int i = 0; i <= store.lastIndex; ++i)
        size += 16 + store.records[std::size_t(i)].pixels.size();
    return size;
}

[[noreturn]] void failExists(const std::string& path) {
    failUsage(path + ": already exists (--force replaces it)");
}

// The folder that a file at path is made in, or that the missing folder at path is made under.
fs::path folderOf(const fs::path& path) {
    const fs::path parent = path.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

// The nearest folder at or above path that is there: where making path would begin.
fs::path nearestPresent(fs::path path) {
    while (!isPresent(path) && path.has_relative_path() && path != folderOf(path))
        path = folderOf(path);
    return path;
}

// A folder that is there and takes new files, as a write of output into it needs; CliError
// (could not write) otherwise, the failure the write itself would end with.
void checkWritableFolder(const fs::path& folder, const std::string& output) {
    std::error_code error;
    if (!isPresent(folder))
        throw CliError(ExitStatus::writeFailed,
                       describeFileError(CFileException(CFileException::folderNotFound, output)));
    if (!fs::is_directory(folder, error))
        failWrite(output, folder.string() + " is not a folder");
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        const int cause = errno;
        throw CliError(
            ExitStatus::writeFailed,
            describeFileError(CFileException(writeFailureCause(cause, output), output, cause)));
    }
}

std::string byteCount(std::size_t size) {
    return std::to_string(size) + " bytes";
}

} // namespace

OutputPlan::OutputPlan(std::vector<std::string> inputs, bool force, bool dryRun)
    : m_inputs(std::move(inputs)), m_force(force), m_dryRun(dryRun) {}

void OutputPlan::add(const std::string& path, std::string size, std::function<void()> write) {
    if (!m_locations.insert(plannedLocation(path).string()).second)
        failUsage(path + ": named as two outputs");
    m_outputs.push_back({path, std::move(size), std::move(write)});
}

void OutputPlan::addFile(const std::string& path, std::vector<BYTE> bytes) {
    const std::size_t size = bytes.size();
    addStream(path, byteCount(size),
              [bytes = std::move(bytes)](ByteSink& sink) { sink.write(bytes); });
}

void OutputPlan::addStream(const std::string& path, std::string size,
                           std::function<void(ByteSink&)> write) {
    add(path, std::move(size), [path, write = std::move(write)] {
        CMirrorFile file(path);
        FileSink sink(file);
        write(sink);
        file.Close();
    });
}

void OutputPlan::addSet(const std::string& path, const SprStore& store) {
    add(path, byteCount(setFileSize(store)), [path, &store] { store.Write(path); });
}

// A file of a folder still to be made needs only that the folder can be made.
void OutputPlan::check(const Output& output) const {
    if (m_folder.empty())
        checkWritableFolder(folderOf(output.path), output.path);
    if (!isPresent(output.path))
        return;
    for (const std::string& input : m_inputs)
        if (sameFile(output.path, input))
            failUsage(output.path + ": is an input of this command; it is never written over");
    switch (saveRefusal(output.path, savePolicy())) {
    case CFileException::none:
        return;
    case CFileException::alreadyExists:
        failExists(output.path);
    case CFileException::readOnly:
        failWrite(output.path, "read-only file (--force replaces it)");
    default:
        failWrite(output.path, "not a regular file");
    }
}

// Without --force an output is created in one step that fails when its name is taken, so that
// a file made after the check is not replaced either.
SavePolicy OutputPlan::savePolicy() const {
    return m_force ? SavePolicy::replaceReadOnly : SavePolicy::keepExisting;
}

void OutputPlan::checkFolder() const {
    std::error_code error;
    if (isPresent(m_folder) && !fs::is_directory(m_folder, error))
        failWrite(m_folder, "is not a folder");
    checkWritableFolder(nearestPresent(m_folder), m_folder);
}

void OutputPlan::makeFolder() const {
    std::error_code error;
    if (fs::is_directory(m_folder, error))
        return;
    if (m_dryRun) {
        std::printf("would make folder %s\n", m_folder.c_str());
        return;
    }
    if (!fs::create_directories(m_folder, error))
        failWrite(m_folder, "cannot make the folder: " + error.message());
}

void OutputPlan::commit() const {
    if (!m_folder.empty())
        checkFolder();
    for (const Output& output : m_outputs)
        check(output);
    if (!m_folder.empty())
        makeFolder();
    const ScopedSavePolicy policy(savePolicy());
    for (const Output& output : m_outputs) {
        if (m_dryRun) {
            std::printf("would write %s (%s)\n", output.path.c_str(), output.size.c_str());
            continue;
        }
        try {
            output.write();
        } catch (const CFileException& error) {
            if (error.m_cause == CFileException::alreadyExists)
                failExists(output.path);
            throw CliError(ExitStatus::writeFailed, describeFileError(error));
        } catch (const ImageError& error) {
            throw CliError(ExitStatus::writeFailed, englishText(error));
        }
    }
}
