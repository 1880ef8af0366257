/*
 * Appends each question and answer to QA_Data, moving both strings in.
 */
#include "scenes/main/M_QAData.h"

namespace kinesis::main_scene {

void M_QAData::AddQAData(std::string question, std::string answer) {
    QA_Data.emplace_back(std::move(question), std::move(answer));
}

}  // namespace kinesis::main_scene
