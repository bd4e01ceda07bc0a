/*
 * Redirects the descriptor itself, so C stdio, C++ streams and direct writes all reach the file.
 */
#include "StderrCapture.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

StderrCapture::StderrCapture() {
    // Text still buffered belongs to the old target, so it goes out before the switch.
    std::fflush(stderr);
    m_saved = ::dup(STDERR_FILENO);
    const int capture = ::open(m_dir.file("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(capture, STDERR_FILENO);
    ::close(capture);
}

StderrCapture::~StderrCapture() {
    std::fflush(stderr);
    ::dup2(m_saved, STDERR_FILENO);
    ::close(m_saved);
}

std::string StderrCapture::text() const {
    std::fflush(stderr);
    const std::vector<std::uint8_t> bytes = readBytes(m_dir.file("stderr"));
    return {bytes.begin(), bytes.end()};
}
