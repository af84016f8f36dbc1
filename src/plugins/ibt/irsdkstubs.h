#pragma once

#include "plugins/ibt/irsdkdefs.h"

#include <QtGlobal>

// The live telemetry API under its public names. This plug-in reads files only: every
// function is a stub without effect that reports "nothing there".
Q_DECL_EXPORT bool irsdk_startup();
Q_DECL_EXPORT void irsdk_shutdown();
Q_DECL_EXPORT bool irsdk_getNewData(char *data);
Q_DECL_EXPORT bool irsdk_waitForDataReady(int timeOut, char *data);
Q_DECL_EXPORT bool irsdk_isConnected();
Q_DECL_EXPORT const irsdk_header *irsdk_getHeader();
Q_DECL_EXPORT const char *irsdk_getData(int index);
Q_DECL_EXPORT const char *irsdk_getSessionInfoStr();
Q_DECL_EXPORT int irsdk_getSessionInfoStrUpdate();
Q_DECL_EXPORT const irsdk_varHeader *irsdk_getVarHeaderPtr();
Q_DECL_EXPORT const irsdk_varHeader *irsdk_getVarHeaderEntry(int index);
Q_DECL_EXPORT int irsdk_varNameToIndex(const char *name);
Q_DECL_EXPORT int irsdk_varNameToOffset(const char *name);
Q_DECL_EXPORT unsigned int irsdk_getBroadcastMsgID();
Q_DECL_EXPORT void irsdk_broadcastMsg(irsdk_BroadcastMsg msg, int var1, int var2, int var3);
Q_DECL_EXPORT void irsdk_broadcastMsg(irsdk_BroadcastMsg msg, int var1, float var2);
Q_DECL_EXPORT void irsdk_broadcastMsg(irsdk_BroadcastMsg msg, int var1, int var2);
Q_DECL_EXPORT int irsdk_padCarNum(int num, int zero);
