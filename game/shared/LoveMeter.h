#pragma once

// The love meter's effect over a scene: a heart for a liked answer, a bigger one for a much liked
// answer, a broken heart for a disliked one. The story stage's reaction implements it; the talking
// scene plays it after an answer.
class LoveMeter {
 public:
  virtual ~LoveMeter() = default;
  virtual void like() = 0;
  virtual void Verylike() = 0;
  virtual void Dislike() = 0;
};
