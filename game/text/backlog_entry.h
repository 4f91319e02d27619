// One message page: its text lines, the speaker's name and the voice, as the
// message window shows it and the text log keeps it.
#pragma once

class BacklogEntry {
public:
    static constexpr int LineCount = 10;
    static constexpr int LineSize = 100;
    static constexpr int SpeakerSize = 40;
    static constexpr int VoiceSize = 20;

    BacklogEntry();
    virtual ~BacklogEntry() {}

    // Every byte of the three fields back to zero.
    void clear();
    void assign(const BacklogEntry& other);

    char lines[LineCount][LineSize];
    char speaker[SpeakerSize];
    char voice[VoiceSize];
};
