#pragma once

#include <QString>

// Password digest and the rights checks of the logged-in user.
// A part of the global utility object TMy (see UnitMy.h).
class TMyRights
{
public:
    // First 29 upper-case hex digits of the MD5 of the password, each character
    // taken as one byte (0..127 as itself, anything else as '?').
    static QString MD5String(const QString& text);
};
