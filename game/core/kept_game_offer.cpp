#include "game/core/kept_game_offer.h"

#include <cstdio>

#include "engine/core/platform_services.h"
#include "engine/core/run_state.h"
#include "engine/storage/streams.h"

KeptGameOffer keptGameOffer;

void ResetKeptGameOffer() { keptGameOffer = KeptGameOffer(); }

void LookForKeptGame() {
  keptGameOffer.waiting = 0;
  const KeptGameFault fault = ReadKeptGame(KeptGameFileName, keptGameOffer.game);
  if (fault == KeptGameFault::None) {
    keptGameOffer.waiting = 1;
    return;
  }
  keptGameOffer.game = KeptGame();
  if (fault == KeptGameFault::Missing) return;
  char line[160];
  std::snprintf(line, sizeof line, "the game kept in %s cannot be continued: %s; it is dropped", KeptGameFileName,
                KeptGameFaultText(fault));
  TellProblem(line);
  DeleteDataFile(KeptGameFileName);
}

void StoreKeptGame(const KeptGame& game) {
  if (Platform().KeepsFiles()) WriteKeptGame(KeptGameFileName, game);
}

void TakeKeptGame() {
  keptGameOffer.waiting = 0;
  keptGameOffer.game = KeptGame();
}

void DropKeptGame() {
  TakeKeptGame();
  if (FileExists(KeptGameFileName)) DeleteDataFile(KeptGameFileName);
}
