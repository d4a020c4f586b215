// The calling thread's last-error value.
#include "win32.h"

namespace {
// Holds one error value per thread, starting at ERROR_SUCCESS, so a failure in one thread never
// overwrites another's; MulDiv leaves it untouched.
thread_local DWORD last_error = ERROR_SUCCESS;
}

DWORD WINAPI GetLastError(void) { return last_error; }

void WINAPI SetLastError(DWORD dwErrCode) { last_error = dwErrCode; }

int WINAPI MulDiv(int nNumber, int nNumerator, int nDenominator) {
    if (nDenominator == 0) return -1;
    // Widened before multiplying, since the product of two ints can exceed 32 bits.
    long long product = static_cast<long long>(nNumber) * nNumerator;
    long long quotient = product / nDenominator;
    long long remainder = product % nDenominator;
    // Rounds half away from zero, as the platform does.
    if (2 * (remainder < 0 ? -remainder : remainder) >= (nDenominator < 0 ? -1LL * nDenominator : nDenominator))
        quotient += (product < 0) != (nDenominator < 0) ? -1 : 1;
    // -1 marks overflow but can also be a true quotient.
    if (quotient > 0x7fffffffLL || quotient < -0x80000000LL) return -1;
    return static_cast<int>(quotient);
}
