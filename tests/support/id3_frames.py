#!/usr/bin/python3
"""mutagen as an independent ID3v2 reader and writer for the tests.

  id3_frames.py dump <file>               one line per frame, in file order:
                                          "<ID> <body as hex>", the body as
                                          mutagen renders the frame it read
  id3_frames.py sample <file> <3|4>       writes a tag with frames of many kinds
                                          in front of what the file holds
  id3_frames.py values <file>             one line per frame, in file order:
                                          "<ID> name=value ..." for each field
                                          mutagen parsed (data as its length
                                          and first bytes)
  id3_frames.py padding <file>            the tag's padding as mutagen sees it
"""
import sys

import mutagen.id3 as id3
from mutagen.id3._tags import ID3SaveConfig


def dump(path):
    tag = id3.ID3(path, translate=False)
    config = ID3SaveConfig(tag.version[1], "/")
    print("version", tag.version[1])
    for frame in tag.values():
        print(frame.FrameID, frame._writeData(config).hex())


def values(path):
    tag = id3.ID3(path, translate=False)
    print("version", tag.version[1])
    for frame in tag.values():
        fields = []
        for spec in frame._framespec + frame._optionalspec:
            if not hasattr(frame, spec.name):
                continue
            value = getattr(frame, spec.name)
            if isinstance(value, bytes):
                value = "%d:%s" % (len(value), value[:8].hex())
            elif isinstance(value, int):  # mutagen's enumerations are ints
                value = int(value)
            else:
                value = repr(value)
            fields.append("%s=%s" % (spec.name, value))
        print(frame.FrameID, " ".join(fields))


def sample(path, version):
    tag = id3.ID3()
    tag.add(id3.TIT2(encoding=0, text="Latin-1 title \u00e9"))
    tag.add(id3.TPE1(encoding=1, text=["First artist \u2603", "Second"]))
    tag.add(id3.TALB(encoding=3 if version == 4 else 1, text="Album \U0001F3B5 \u00fc"))
    tag.add(id3.TCON(encoding=1, text="Rock"))
    tag.add(id3.TRCK(encoding=0, text="3/12"))
    tag.add(id3.COMM(encoding=1, lang="eng", desc="", text="A comment"))
    tag.add(id3.COMM(encoding=0, lang="deu", desc="second", text="Noch einer"))
    tag.add(id3.TXXX(encoding=1, desc="REPLAYGAIN_TRACK_GAIN", text="-6.5 dB"))
    tag.add(id3.TXXX(encoding=0, desc="CATALOG", text="X-1"))
    tag.add(id3.WOAR(url="http://example.org/artist"))
    tag.add(id3.WXXX(encoding=1, desc="shop", url="http://example.org/buy"))
    tag.add(id3.USLT(encoding=1, lang="eng", desc="", text="Line one\nLine two"))
    tag.add(id3.APIC(encoding=1, mime="image/png", type=3, desc="Front \u00e9",
                     data=bytes(range(256)) * 8))
    tag.add(id3.APIC(encoding=0, mime="image/jpeg", type=4, desc="Back", data=b"\xff\xd8\xff\xe0" + b"\x00" * 600))
    tag.add(id3.PRIV(owner="org.example", data=b"\x00\x01\xff\xfe"))
    tag.add(id3.UFID(owner="http://musicbrainz.org", data=b"1234-5678"))
    tag.add(id3.POPM(email="a@b.c", rating=196, count=12))
    tag.add(id3.PCNT(count=77))
    tag.add(id3.GEOB(encoding=1, mime="text/plain", filename="notes.txt", desc="Notes", data=b"hello"))
    if version == 4:
        tag.add(id3.TDRC(encoding=3, text="2024-03-07T09:05:03"))
        tag.add(id3.TIPL(encoding=3, people=[["producer", "P"], ["mixer", "M"]]))
    else:
        tag.add(id3.TYER(encoding=0, text="2024"))
        tag.add(id3.IPLS(encoding=0, people=[["producer", "P"]]))
    tag.save(path, v2_version=version, padding=lambda info: 4096)


def padding(path):
    tag = id3.ID3(path, translate=False)
    # mutagen keeps the bytes it could not place in a frame.
    print(tag._padding)


if __name__ == "__main__":
    if sys.argv[1] == "dump":
        dump(sys.argv[2])
    elif sys.argv[1] == "sample":
        sample(sys.argv[2], int(sys.argv[3]))
    elif sys.argv[1] == "values":
        values(sys.argv[2])
    elif sys.argv[1] == "padding":
        padding(sys.argv[2])
