#pragma once

namespace sky {
class AsyncOperation;
class Image;
}  // namespace sky

namespace sky::game {

/// One frame of a loading bar: it fills at `fillSpeed` a second of scaled time; once past 0.99 it
/// shows full and lets the scene loading behind it in.
void FillLoadingBar(Image& bar, float fillSpeed, AsyncOperation* loading);

}  // namespace sky::game
