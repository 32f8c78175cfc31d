#pragma once

#include "PublishOptions.h"

namespace board {
class Game;
}

class QObject;
class QString;

namespace problems {
class ProblemReporter;
}

namespace publish {

/// Publishes the game to an MQTT broker, if the request (command line over settings) asks for it:
/// the feed's JSON at every change of what the board shows, to PREFIX/COURT/state. The publisher
/// lives as long as the game. A request that cannot be used is reported and the game runs on
/// without publishing (nullptr); so does one whose broker cannot be reached, which the publisher
/// keeps trying. Problems are told through `problems` when given (it must outlive the game).
QObject* publishGame(board::Game& game, const PublishRequest& request,
                     problems::ProblemReporter* problems = nullptr);

/// Where publishing's problems reach the operator: standard error, as "tallyrun: MESSAGE", and the
/// desktop's notifications through `problems` when given.
void tellOperator(problems::ProblemReporter* problems, const QString& message);

} // namespace publish
