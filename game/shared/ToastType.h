#pragma once

// The look of a toast: icon and colours. Failures use toast_Default, successes the coloured ones.
enum class ToastType {
  toast_Default = 0,
  toast_Coin = 1,
  toast_Diamond = 2,
  toast_Costume = 3,
  toast_Red = 4,
  toast_Yellow = 5,
  toast_Green = 6,
};
