#ifndef _KSDEFAULTPROPERTY_H
#define _KSDEFAULTPROPERTY_H

struct _KSDefaultProperty
{
};

#endif
