#pragma once
// Makes folder permissions count in a test that runs as root.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// While it lives, the file permissions of a folder bind the calling thread even when it runs
// as root: the capabilities that override them leave its effective set, which its permitted
// set keeps, so they come back afterwards. No privilege is needed for either step.
class PermissionChecksApply {
public:
    PermissionChecksApply() {
        ::syscall(SYS_capget, &m_header, m_saved);
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        lowered[0].effective &= ~(1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH);
        ::syscall(SYS_capset, &m_header, lowered);
    }
    ~PermissionChecksApply() { ::syscall(SYS_capset, &m_header, m_saved); }
    PermissionChecksApply(const PermissionChecksApply&) = delete;
    PermissionChecksApply& operator=(const PermissionChecksApply&) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0}; // 0: this thread
    __user_cap_data_struct m_saved[2]{};
};

