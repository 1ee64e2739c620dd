#pragma once

#include "platform/ScreenText.h"

#include <string>
#include <utility>

// The words of a readout written every frame (a clock, a speed, a distance), made again only when the
// number they show changes, so a readout that stands still formats nothing.
class KeyedText {
public:
    // Shows on `text` what `make()` gives, where `key` fully decides those words: the same key, the same
    // words. Whatever else wrote on the text meanwhile is written over, as a fresh `make()` would.
    template <class Make> void show(platform::ScreenText& text, long long key, Make&& make) {
        if (!known_ || key != key_) {
            words_ = std::forward<Make>(make)();
            key_ = key;
            known_ = true;
        }
        if (text.text != words_) text.text = words_;
    }
    // Makes the next show() make its words afresh, whatever its key.
    void forget() { known_ = false; }

private:
    bool known_ = false;
    long long key_ = 0;
    std::string words_;
};
