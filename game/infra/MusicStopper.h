#pragma once

// Implemented by players of other music than the music service (the story package's music
// manager, the match-3 module's music): going back to the main menu stops them all.
class MusicStopper {
 public:
  virtual ~MusicStopper() = default;
  virtual void StopMusic() = 0;
};
