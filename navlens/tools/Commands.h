// The key-in command handlers of the plug-in (the camera path pick's is in navigation/CameraPath.h). Each
// receives the rest of the key-in line; handlers serving several numbers read the current number from
// *xenCommandNumberP. User-interface thread only.
#pragma once

void StartCameraEditTool(const char* arguments);
void StartCameraNavigationTool(const char* arguments);
void StartCameraSetupTool(const char* arguments);
void StartCameraProjectionTool(const char* arguments);
void ChooseProjectionKind(const char* arguments);
void ApplyProjectionCommand(const char* arguments);
void StartCameraRollTool(const char* arguments);
void StartCameraFocalDistanceTool(const char* arguments);
void StartCameraSwivelTool(const char* arguments);
void StartNavigateTool(const char* arguments);
void StartNavigationWithSettings(const char* arguments);
void NavigationStepCommand(const char* arguments);
void SetNavigationSpeed(const char* arguments);
void SetTurnRate(const char* arguments);
void SetSpeedCurveThresholds(const char* arguments);
void SetSpeedCurveValues(const char* arguments);
void SetHeightOption(const char* arguments);
void SetCollisionOption(const char* arguments);
void SetContinuousOption(const char* arguments);
