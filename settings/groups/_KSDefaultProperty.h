#ifndef _KSDEFAULTPROPERTY_H
#define _KSDEFAULTPROPERTY_H

/*! How the simulation side steps through increments. The values are named
    there; this library keeps and stores whatever number it is given. */
enum _KSIncrementMode : int {};

/*! How the simulation side selects objects of one kind; named there, like
    _KSIncrementMode. */
enum _KSSelectionMode : int {};

/*! The default selection properties handed to the simulation side. */
struct _KSDefaultProperty
{
    _KSIncrementMode incrementMode = _KSIncrementMode(1);
    _KSSelectionMode boundaryConditionSelectionMode = _KSSelectionMode(0);
    _KSSelectionMode operationSelectionMode = _KSSelectionMode(0);
    _KSSelectionMode processSelectionMode = _KSSelectionMode(0);
    _KSSelectionMode toolSelectionMode = _KSSelectionMode(0);
    _KSSelectionMode drawbeadSelectionMode = _KSSelectionMode(0);
    _KSSelectionMode distanceHolderSelectionMode = _KSSelectionMode(0);
};

inline bool operator==(const _KSDefaultProperty& a, const _KSDefaultProperty& b)
{
    return a.incrementMode == b.incrementMode
        && a.boundaryConditionSelectionMode == b.boundaryConditionSelectionMode
        && a.operationSelectionMode == b.operationSelectionMode
        && a.processSelectionMode == b.processSelectionMode
        && a.toolSelectionMode == b.toolSelectionMode
        && a.drawbeadSelectionMode == b.drawbeadSelectionMode
        && a.distanceHolderSelectionMode == b.distanceHolderSelectionMode;
}

inline bool operator!=(const _KSDefaultProperty& a, const _KSDefaultProperty& b)
{
    return !(a == b);
}

#endif
