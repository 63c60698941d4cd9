#include "game/core/kept_game_offer.h"

#include <cstdio>

#include "engine/core/platform_services.h"
#include "engine/core/run_state.h"
#include "engine/storage/streams.h"

KeptGameOffer keptGameOffer;

void ResetKeptGameOffer() { keptGameOffer = KeptGameOffer(); }

void LookForKeptGame() {
  keptGameOffer.waiting = 0;
  FileProblem problem = FileProblemNone;
  const KeptGameFault fault = ReadKeptGame(KeptGameFileName, keptGameOffer.game, &problem);
  if (fault == KeptGameFault::None) {
    keptGameOffer.waiting = 1;
    return;
  }
  keptGameOffer.game = KeptGame();
  if (fault == KeptGameFault::Missing) return;
  char line[160];
  if (fault == KeptGameFault::Unreadable) {
    // Not a file of ours (a folder, a pipe): left where it is. The next
    // game kept replaces it where it can, or says why it cannot.
    std::snprintf(line, sizeof line, "cannot load %s: %s", KeptGameFileName, FileProblemText(problem));
    TellProblem(line);
    return;
  }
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
