{
 "stringLists": {
  "1": {
   "1": "NAVLENS camera tools"
  },
  "2": {
   "1": "Select the camera view, then edit the camera",
   "2": "Select the camera view",
   "3": "Enter eye point",
   "4": "Move the cursor to set the focus distance"
  },
  "3": {
   "1": "Eye",
   "2": "Focus",
   "3": "Shift point",
   "4": "Middle",
   "5": "Window corner",
   "6": "Front clip",
   "7": "Back clip",
   "8": "Pitch ring",
   "9": "Heading ring",
   "10": "Roll ring"
  },
  "4": {
   "1": "mph",
   "2": "km/h",
   "3": "%s key speed %.2f %s",
   "4": "%s mouse speed %.2f %s",
   "5": "Turn rate %.1f degrees per second",
   "6": "The free height %s is lower than the eye height",
   "7": "Show all sections",
   "8": "Hide all sections",
   "9": "Step distance must be positive and at most %s",
   "10": "Back clip distance refused",
   "11": "Front clip distance refused",
   "13": "Collision: movement stopped",
   "14": "Only open elements can be a camera path",
   "15": "Identify the camera path",
   "20": "NAVLENS: command 0x%08X is not available yet"
  },
  "5": {
   "1": "Walk",
   "2": "Fly",
   "10": "Move"
  },
  "6": {
   "1": {
    "text": "Walk",
    "info": 0
   },
   "3": {
    "text": "Fly",
    "info": 1
   },
   "5": {
    "text": "Slide",
    "info": 2
   },
   "7": {
    "text": "Turn",
    "info": 3
   },
   "9": {
    "text": "Tilt",
    "info": 4
   },
   "11": {
    "text": "Swivel",
    "info": 5
   },
   "13": {
    "text": "Float",
    "info": 6
   },
   "15": {
    "text": "Dolly",
    "info": 7
   },
   "17": {
    "text": "Glide",
    "info": 8
   },
   "19": {
    "text": "Navigate",
    "info": 9
   }
  },
  "7": {
   "1": "%s: %s"
  },
  "8": {
   "1": "Keys: %s"
  },
  "9": {
   "1": "Mouse: move away from the anchor to navigate"
  }
 },
 "commandTable": [
  {
   "keyin": "camera edit",
   "number": "0x01010000"
  },
  {
   "keyin": "camera navigate",
   "number": "0x01020000"
  },
  {
   "keyin": "camera setup",
   "number": "0x01030000"
  },
  {
   "keyin": "camera projection",
   "number": "0x01040000"
  },
  {
   "keyin": "camera projection parallel",
   "number": "0x01040100"
  },
  {
   "keyin": "camera projection offaxis",
   "number": "0x01040200"
  },
  {
   "keyin": "camera projection twopoint",
   "number": "0x01040300"
  },
  {
   "keyin": "camera projection centered",
   "number": "0x01040400"
  },
  {
   "keyin": "camera apply",
   "number": "0x01040500"
  },
  {
   "keyin": "camera apply wide",
   "number": "0x01040600"
  },
  {
   "keyin": "camera apply normal",
   "number": "0x01040700"
  },
  {
   "keyin": "camera apply telephoto",
   "number": "0x01040800"
  },
  {
   "keyin": "camera apply twopoint",
   "number": "0x01040900"
  },
  {
   "keyin": "camera apply parallel",
   "number": "0x01040A00"
  },
  {
   "keyin": "camera roll",
   "number": "0x01050000"
  },
  {
   "keyin": "camera focal",
   "number": "0x01060000"
  },
  {
   "keyin": "navigate swivel",
   "number": "0x02040000"
  },
  {
   "keyin": "navigate simple",
   "number": "0x020B0000"
  },
  {
   "keyin": "navigate settings",
   "number": "0x020A0000"
  },
  {
   "keyin": "navigate settings keep",
   "number": "0x020A0100"
  },
  {
   "keyin": "navigate settings flat",
   "number": "0x020A0200"
  },
  {
   "keyin": "navigate speed walk key",
   "number": "0x02010700"
  },
  {
   "keyin": "navigate speed walk mouse",
   "number": "0x02010800"
  },
  {
   "keyin": "navigate speed fly key",
   "number": "0x02020500"
  },
  {
   "keyin": "navigate speed fly mouse",
   "number": "0x02020600"
  },
  {
   "keyin": "navigate speed move key",
   "number": "0x020B0100"
  },
  {
   "keyin": "navigate speed move mouse",
   "number": "0x020B0200"
  },
  {
   "keyin": "navigate turnrate",
   "number": "0x020C0100"
  },
  {
   "keyin": "navigate curve thresholds",
   "number": "0x02100000"
  },
  {
   "keyin": "navigate curve values",
   "number": "0x02110000"
  },
  {
   "keyin": "navigate path",
   "number": "0x02020700"
  },
  {
   "keyin": "navigate height",
   "number": "0x020D0000"
  },
  {
   "keyin": "navigate collision",
   "number": "0x020E0000"
  },
  {
   "keyin": "navigate continuous",
   "number": "0x020F0000"
  },
  {
   "keyin": "navigate step walk forward",
   "number": "0x02010100"
  },
  {
   "keyin": "navigate step walk back",
   "number": "0x02010200"
  },
  {
   "keyin": "navigate step walk forward 3",
   "number": "0x02010300"
  },
  {
   "keyin": "navigate step walk back 4",
   "number": "0x02010400"
  },
  {
   "keyin": "navigate step walk left",
   "number": "0x02010500"
  },
  {
   "keyin": "navigate step walk right",
   "number": "0x02010600"
  },
  {
   "keyin": "navigate step slide forward",
   "number": "0x02030100"
  },
  {
   "keyin": "navigate step slide back",
   "number": "0x02030200"
  },
  {
   "keyin": "navigate step slide left",
   "number": "0x02030500"
  },
  {
   "keyin": "navigate step slide right",
   "number": "0x02030600"
  },
  {
   "keyin": "navigate step fly left",
   "number": "0x02020100"
  },
  {
   "keyin": "navigate step fly right",
   "number": "0x02020200"
  },
  {
   "keyin": "navigate step fly forward",
   "number": "0x02020300"
  },
  {
   "keyin": "navigate step fly back",
   "number": "0x02020400"
  },
  {
   "keyin": "navigate step swivel left",
   "number": "0x02040100"
  },
  {
   "keyin": "navigate step swivel right",
   "number": "0x02040200"
  },
  {
   "keyin": "navigate step swivel forward",
   "number": "0x02040300"
  },
  {
   "keyin": "navigate step swivel back",
   "number": "0x02040400"
  },
  {
   "keyin": "navigate step turn left",
   "number": "0x02050100"
  },
  {
   "keyin": "navigate step turn right",
   "number": "0x02050200"
  },
  {
   "keyin": "navigate step turn forward",
   "number": "0x02050300"
  },
  {
   "keyin": "navigate step turn back",
   "number": "0x02050400"
  },
  {
   "keyin": "navigate step float left",
   "number": "0x02060100"
  },
  {
   "keyin": "navigate step float right",
   "number": "0x02060200"
  },
  {
   "keyin": "navigate step float forward",
   "number": "0x02060300"
  },
  {
   "keyin": "navigate step float back",
   "number": "0x02060400"
  },
  {
   "keyin": "navigate step dolly left",
   "number": "0x02070100"
  },
  {
   "keyin": "navigate step dolly right",
   "number": "0x02070200"
  },
  {
   "keyin": "navigate step dolly forward",
   "number": "0x02070300"
  },
  {
   "keyin": "navigate step dolly back",
   "number": "0x02070400"
  },
  {
   "keyin": "navigate step glide left",
   "number": "0x02080100"
  },
  {
   "keyin": "navigate step glide right",
   "number": "0x02080200"
  },
  {
   "keyin": "navigate step glide forward",
   "number": "0x02080300"
  },
  {
   "keyin": "navigate step glide back",
   "number": "0x02080400"
  },
  {
   "keyin": "navigate step tilt left",
   "number": "0x02090100"
  },
  {
   "keyin": "navigate step tilt right",
   "number": "0x02090200"
  },
  {
   "keyin": "navigate step tilt forward",
   "number": "0x02090300"
  },
  {
   "keyin": "navigate step tilt back",
   "number": "0x02090400"
  }
 ],
 "sprites": {
  "1020": {
   "rows": [
    "  XXXXX  ",
    " X     X ",
    "X       X",
    "X       X",
    "X   O   X",
    "X       X",
    "X       X",
    " X     X ",
    "  XXXXX  "
   ],
   "palette": {
    "X": "#00c0ff",
    "O": "#ffffff"
   }
  },
  "1019": {
   "rows": [
    "  XXXXX  ",
    " XXXXXXX ",
    "XXXXXXXXX",
    "XXXXXXXXX",
    "XXXXOXXXX",
    "XXXXXXXXX",
    "XXXXXXXXX",
    " XXXXXXX ",
    "  XXXXX  "
   ],
   "palette": {
    "X": "#ffff00",
    "O": "#000000"
   }
  }
 },
 "itemLists": {
  "dilt:101": {
   "title": "Camera navigation",
   "items": [
    {
     "type": "tBtn",
     "id": 29,
     "hook": 8
    },
    {
     "type": "tBtn",
     "id": 30,
     "hook": 9
    },
    {
     "type": "dTxt",
     "id": 1,
     "hook": 8
    }
   ]
  }
 },
 "dialogs": {
  "dBox:101": {
   "title": "Navigation help",
   "items": [
    {
     "type": "lBox",
     "id": 101,
     "hook": 6
    },
    {
     "type": "lBox",
     "id": 102,
     "hook": 6
    }
   ]
  }
 }
}