// The whole VELAHOST plug-in API in one include.
#pragma once

#include "velahost/Locate.h"
#include "velahost/Tools.h"
#include "velahost/ViewManager.h"
#include "velahost/Win32Compat.h"
#include "velahost/XenDialog.h"
#include "velahost/XenGeometry.h"
#include "velahost/XenModel.h"
#include "velahost/XenResource.h"
#include "velahost/XenSettings.h"
#include "velahost/XenState.h"
#include "velahost/XenSystem.h"
#include "velahost/XenTypes.h"
#include "velahost/XenView.h"
