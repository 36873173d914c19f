// The program's icon pictures, compiled into its resources as one PNG per
// icon group and size: ":/icons/<group>/<size>.png", 32 bits with alpha, and
// for "10STOP" also its 8-bit images as "<size>-8bpp.png". The pictures are
// painted at build time by pictures/IconPictures.cpp.
//
// Groups and sizes: "00MAINICON" and "MAINICON" (the window icon) 80, 64,
// 48, 32, 24, 16; "01CHECK", "02X", "05SCAN", "06OPENFOLDER" 48, 32, 24, 16;
// "03ADD", "04REMOVE" 48; "07PLAY", "08STOP", "09PAUSE", "10STOP",
// "11EJECT" 256, 48, 32, 24, 16 (and "10STOP" 256, 48, 32, 16 at 8 bits).
#pragma once

#include <QByteArray>
#include <QIcon>
#include <QString>

// The encoded 32-bit picture of that group at exactly that size; empty when
// the group has no picture of that size.
QByteArray LoadIconResource(const QString& name, int size);

// The window icon: the group "MAINICON" at all its sizes.
QIcon MainIcon();
