#pragma once

#include <QString>

// Pictures and rich text of records.
// A part of the global utility object TMy (see UnitMy.h); its routines reach
// the program's state through the global My.
class TMyPicture
{
public:
    // The link of a picture row opens only as a web page (http, https) or as
    // a file or folder that exists on this computer and is no program (a
    // link is text anyone may have stored). False when refused or when nothing
    // could open it.
    static bool OpenPictureLink(const QString& link);
    // Would the link be opened?
    static bool IsOpenableLink(const QString& link);
    // The file filter of the picture dialogs.
    static QString PictureFileFilter();
};
